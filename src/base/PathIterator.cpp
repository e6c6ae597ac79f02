/*
 * Walks a folder's entries one ahead. The constructor reads the first entry, and ReadNext skips
 * any entry whose stat fails and notes whether each kept path is itself a symbolic link.
 */
#include "base/PathIterator.h"

#include "base/DiskInterface.h"

#include <sys/stat.h>

PathIterator::PathIterator(char const* folder)
    : m_Folder(folder), m_bNextIsLink(false)
{
    if (m_Dir.Open(folder))
        ReadNext();
}

void PathIterator::ReadNext()
{
    // Stays empty once no entry is left.
    m_NextName = "";
    m_bNextIsLink = false;
    while (char const* entry = m_Dir.NextEntry()) {
        Str path = m_Folder + "/" + entry;
        if (!m_NextStat.stat(path))
            continue;
        struct stat own;
        m_bNextIsLink = DiskInterface::Get().LinkStat(path, own) && S_ISLNK(own.st_mode);
        m_NextName = entry;
        return;
    }
}
