/*
 * Fills the inherited stat record from the disk interface's file information; the record stays all
 * zero when the path is null or the look-up fails.
 */
#include "base/FileStat.h"

#include "base/DiskInterface.h"

#include <cstring>

FileStat::FileStat()
{
    memset(static_cast<struct ::stat*>(this), 0, sizeof(struct ::stat));
}

bool FileStat::stat(char const* path)
{
    struct ::stat* record = this;
    // Cleared first, so a failed call leaves no values from an earlier one.
    memset(record, 0, sizeof(struct ::stat));
    Lex::FileInfo info;
    if (!path || !DiskInterface::Get().Stat(path, info, nullptr))
        return false;
    *record = info;
    return true;
}
