#include "base/DiskInterface.h"

#include "base/RunState.h"

bool DiskInterface::GetMTime(char const* path, FileTimeNs& t)
{
    Lex::FileInfo info;
    if (!path || !Stat(path, info, nullptr))
        return false;
    t = info.mod_time_ns();
    return true;
}

DiskInterface& DiskInterface::Get()
{
    return *RunState::Current().m_pDisk;
}

DiskInterface* DiskInterface::Install(DiskInterface* disk)
{
    RunState& run = RunState::Current();
    DiskInterface* previous = run.m_pDisk;
    run.m_pDisk = disk ? disk : &run.m_RealDisk;
    return previous;
}

bool RealDiskInterface::Stat(char const* path, Lex::FileInfo& info, Lex::ErrorSink* errors)
{
    return Lex::SysCall::stat(path, info, errors);
}

FileTimeNs RealDiskInterface::ReadTime(char const*, Lex::FileInfo const& opened)
{
    return opened.mod_time_ns();
}
