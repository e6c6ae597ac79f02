/*
 * Writes one class as a guarded header and, when implementation text exists, a matching .cpp file
 * in the same folder. WriteClass opens the header and its CppFile frame, starts the guard, writes
 * includes, raw forward text and namespaced forward declarations, then the declaration text. The
 * .cpp is written while the header frame is still open. The frame's scope ending closes the guard
 * before the header itself is closed.
 */
#include "output/ClassFile.h"

#include "output/CppFile.h"
#include "output/OutFile.h"

ClassFile::ClassFile(Str const& name) : m_Name(name) {}

Str ClassFile::GetFilePath(Str const& folder) const
{
    return folder + "/" + m_Name + ".h";
}

void ClassFile::WriteIncludesAndForwards(CppFile& file)
{
    for (StringSet::HashNode* node = m_Includes.GetFirst(); node; node = m_Includes.GetNext(node))
        file.Include(node->GetKey());
    // The raw forward text is written only when the frame has a file. It goes before the namespace
    // is opened, so it must bring any namespace of its own.
    if (!m_ForwardText.IsEmpty() && file.GetFile())
        file.GetFile()->SaveString(m_ForwardText);
    // The forward declarations belong to the namespace of the class.
    file.OpenNS();
    for (StringSet::HashNode* node = m_Forwards.GetFirst(); node; node = m_Forwards.GetNext(node))
        file.FwdDecl(node->GetKey());
}

bool ClassFile::WriteClass(Config const& config, char const* folder, char const* declarationText)
{
    Str dir(folder ? folder : "");
    bool ok = true;
    OutFile header(GetFilePath(dir), config);
    {
        CppFile frame(&header, true);
        frame.BeginGuard();
        WriteIncludesAndForwards(frame);
        header.SaveString(declarationText);
        if (!m_ImplText.IsEmpty()) {
            // The .cpp file includes the header by the class name and uses the namespace before
            // the implementation text.
            OutFile impl(dir + "/" + m_Name + ".cpp", config);
            CppFile implFrame(&impl);
            implFrame.Include(m_Name);
            implFrame.UsingNS();
            impl.SaveString(m_ImplText);
            impl.Close();
            // ok holds only the .cpp result; the header's error is checked after it closes.
            ok = !impl.HasWriteError();
        }
    } // the frame ends the guard here
    // The header is closed after the frame's scope, so the guard's end is already written.
    header.Close();
    return ok && !header.HasWriteError();
}
