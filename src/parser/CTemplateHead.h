// The template head of the statement being read: open from `template` to
// the `>` that closes its parameters, then closed until the class or
// function it introduces takes it.
#pragma once

namespace Lex {
class Token;
}

class NodeTemplateDef;

class CTemplateHead {
public:
    CTemplateHead() : m_pOpen(nullptr), m_pClosed(nullptr) {}
    CTemplateHead(CTemplateHead const&) = delete;
    CTemplateHead& operator=(CTemplateHead const&) = delete;

    // No head open or closed.
    void Reset();
    // A new head opens at the `template` token; a closed one is dropped.
    void Open(Lex::Token* keyword);
    // The open head ends at last (when given) and is closed.
    void Close(Lex::Token* last);
    // The closed head, which is then no longer pending; null when none.
    NodeTemplateDef* TakeClosed();

    NodeTemplateDef* GetOpen() const { return m_pOpen; }
    NodeTemplateDef* GetClosed() const { return m_pClosed; }

private:
    NodeTemplateDef* m_pOpen;
    NodeTemplateDef* m_pClosed;
};
