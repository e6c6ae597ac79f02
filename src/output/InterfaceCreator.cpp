/*
 * Prints the class that the builder holds and cuts off its closing `};` to reopen it. It then
 * appends the extra member texts, closes the class again and hands the text to the class file to
 * be written. When the builder has no class, the printed text is empty.
 */
#include "output/InterfaceCreator.h"

#include "parser/Info.h"

InterfaceCreator::InterfaceCreator(Str const& name) : m_ClassFile(name), m_Builder(name), m_Name(name) {}

Str InterfaceCreator::GetClassBody()
{
    ClassInfo* cls = m_Builder.GetClass();
    return cls ? cls->AsString() : Str();
}

bool InterfaceCreator::WriteFile(Config const& config, char const* folder)
{
    Str text = GetClassBody();
    char const* begin = text.GetBuffer();
    size_t length = text.GetLength();
    auto blank = [](char c) { return c == ' ' || c == '\r' || c == '\n' || c == '\t' || c == '\v' || c == '\f'; };
    // The text is trimmed on both ends so that its last two characters are the closing `};`. An
    // empty print leaves length 0, and only the extra body and `};` are written.
    while (length > 0 && blank(*begin)) {
        ++begin;
        --length;
    }
    while (length > 0 && blank(begin[length - 1]))
        --length;
    // Drop the closing "};" so that the extra members go inside the class.
    length = length >= 2 ? length - 2 : 0;
    Str out;
    out.SetData(begin, length);
    out += m_ExtraBody;
    out += "};\n";
    return m_ClassFile.WriteClass(config, folder, out);
}
