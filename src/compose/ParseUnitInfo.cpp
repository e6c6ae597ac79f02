/*
 * Writes and reads the binary record of one parse unit: a head of three 32-bit integers (id, time,
 * path length), then the path's bytes. LoadFromFile reads what SaveToFile wrote, in the same
 * order.
 */
#include "compose/ParseUnitInfo.h"

#include "base/DiskInterface.h"
#include "scanner/SysCall.h"

#include <cstdint>
#include <string>

ParseUnitInfo::ParseUnitInfo() : m_ID(0), m_Time(0) {}

int ParseUnitInfo::SaveToFile(DiskWriter& writer) const
{
    int32_t head[3] = {static_cast<int32_t>(m_ID), static_cast<int32_t>(m_Time),
                       static_cast<int32_t>(m_Path.GetLength())};
    // The whole record goes out in one Write; e.g. the path `a.h` makes 12 + 3 = 15 bytes.
    std::string record(reinterpret_cast<char const*>(head), sizeof head);
    record.append(m_Path.GetBuffer(), m_Path.GetLength());
    if (!writer.Write(record.data(), record.size()))
        return -1;
    return static_cast<int>(record.size());
}

bool ParseUnitInfo::LoadFromFile(int fd)
{
    int32_t head[3];
    if (Lex::SysCall::read(fd, head, sizeof head, nullptr) != static_cast<long>(sizeof head))
        return false;
    if (head[2] < 0)
        return false;
    std::string path(static_cast<size_t>(head[2]), '\0');
    if (head[2] > 0 && Lex::SysCall::read(fd, &path[0], path.size(), nullptr) != static_cast<long>(path.size()))
        return false;
    // Members change only after the whole record was read, so a failed load leaves them as they
    // were.
    m_ID = head[0];
    m_Time = head[1];
    m_Path.SetData(path.data(), path.size());
    return true;
}
