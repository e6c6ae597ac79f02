// The state of the structural parser. The parse driver moves it from token to
// token and hands each token to the current parser, which is chosen by the
// kind of the current scope. Everything that outlives one token lives here,
// in parts that each keep one concern and write their own fields: the token
// cursor, the window of the last nodes, the scope and block stacks, the
// pending identifier, the statement being read, its template head and the
// class part. The state itself keeps the file, the two class databases, the
// parsers, the declarator reader and the fatal-error flag, and does what
// takes several parts: it enters and leaves scopes, ends statements and
// blocks and assembles nodes.
//
// Nodes, scopes and infos made through the state are never freed by it; they
// live to the end of the run.
#pragma once

#include "base/Array.h"
#include "base/Str.h"
#include "parser/CActStatement.h"
#include "parser/CBlockStack.h"
#include "parser/CClassParserState.h"
#include "parser/CDeclaratorReader.h"
#include "parser/CNodeWindow.h"
#include "parser/CNonLocalScopeParser.h"
#include "parser/CPendingName.h"
#include "parser/CScopeStack.h"
#include "parser/CTemplateHead.h"
#include "parser/CTokenCursor.h"
#include "parser/HeadMacroWords.h"
#include "parser/MethodBodyParser.h"
#include "parser/Node.h"
#include "parser/ParseConfig.h"

#include <vector>

namespace Lex {
class Token;
class TokenProvider;
}

class ClassDB;
class ClassScope;
class Name;
class QualName;
class Scope;
class NodeBlock;
class NodeClassDef;
class NodeSquareBrace;
class NodeFuncDecl;
class NodeFuncDef;
class NodeID;
class NodeKeyword;
class NodeNSDef;
class NodeOperator;
class NodeTempleInstanceDef;
class NodeType;

class CParserState {
public:
    CParserState();
    ~CParserState();
    CParserState(CParserState const&) = delete;
    CParserState& operator=(CParserState const&) = delete;

    // ---- One file --------------------------------------------------------
    // Interns the file name; true (and the Java-like mode on for this and
    // every later file) for names ending in ".jak", ".cs" or ".java", in
    // any case.
    bool SetFileName(Str const& name);
    // Prepares the state for the file: the provider's current token is the
    // current token, the file node the only open block, the file scope
    // entered. Called after SetFileName.
    void Init(Lex::TokenProvider& provider, Scope& fileScope, NodeBlock* fileNode);

    // ---- The parts ---------------------------------------------------------
    CTokenCursor& GetCursor() { return m_Cursor; }
    CTokenCursor const& GetCursor() const { return m_Cursor; }
    CNodeWindow& GetWindow() { return m_Window; }
    CNodeWindow const& GetWindow() const { return m_Window; }
    // Scopes are entered and left through the state, which follows them.
    CScopeStack const& GetScopes() const { return m_Scopes; }
    CBlockStack& GetBlocks() { return m_Blocks; }
    CBlockStack const& GetBlocks() const { return m_Blocks; }
    CPendingName& GetPendingName() { return m_Pending; }
    CPendingName const& GetPendingName() const { return m_Pending; }
    CActStatement& GetStatement() { return m_Statement; }
    CActStatement const& GetStatement() const { return m_Statement; }
    // Template heads are opened and closed through the state.
    CTemplateHead const& GetTemplateHead() const { return m_Template; }
    CClassParserState& GetClassState() { return m_ClassState; }
    CClassParserState const& GetClassState() const { return m_ClassState; }
    CDeclaratorReader& GetDeclarators() { return m_Declarators; }
    // What the macro words of member heads were found to be in this file.
    HeadMacroWords::Memo& GetHeadMacroMemo() { return m_HeadMacroMemo; }

    // ---- Scopes and the current parser --------------------------------------
    // Makes the scope current (a namespace head names its members from an
    // enclosing scope) and chooses the parser for it.
    void SetScope(Scope* scope);
    void EnterScope(Scope& scope);
    // Leaves the top scope; the file scope is never left.
    void LeaveScope();
    // After a class body's `}`: in C++ the `;` after it (or declarators and
    // then the `;`) must follow, and a refinement takes no declarators;
    // else a fatal error at the `}`. The cursor moves to the next
    // significant token.
    void OnClassEnd(ClassScope& left);
    // The check of OnClassEnd; false after reporting.
    bool CheckClassEnd(NodeClassDef& def, Lex::Token& close);
    // A specifier that may stand between a class body and its declarators
    // (`} static s;`, `} inline constexpr d{};`, `} typedef T;`).
    static bool IsSpecifierAfterBody(Lex::Token const* token);
    // The current parser, the global-scope parser when none is set.
    CClassHeadParser& GetParser();

    // ---- Ends of blocks and statements -------------------------------------
    void CloseCurly();
    void ResetActStatement();

    // ---- The last nodes ----------------------------------------------------
    // The node joins the window and this statement's nodes.
    void AddNode(Node& node);
    void AddKeyword(NodeKeyword& node);

    // ---- Recording and registration ----------------------------------------
    void AddBlock(NodeBlock& block);
    void AddClass(NodeClassDef& def);
    void AddNS(NodeNSDef& def);
    void AddFuncDecl(NodeFuncDecl& decl);
    void AddFuncDef(NodeFuncDef& def);

    // An error at the token the parser stands on; a fatal error ends the
    // file.
    void OnError(char const* message, bool fatal);
    // A mistake that leaves the file's structure in doubt: an error at the
    // token (at the file when there is none), and the file fails.
    void OnFatalError(char const* text, Lex::Token* at);

    // ---- Statement assembly ------------------------------------------------
    void OnIdToken();
    // The qualified name of the enclosing named blocks; null at file level.
    // Kept per open block, so that an identifier deep inside costs what its
    // own tokens cost.
    QualName* BlockScope();
    // A class head with template arguments (`template<class T> class X<T*>`,
    // `template<> class X<int>`) is a specialization: its name becomes
    // the name as written with them ("X<T*>"), a class apart from X.
    void NameSpecialization(NodeID& name);
    // The spelled name of the qualifier token with its template arguments
    // (`X<T*>::`) when that name inside scope is a known scope; else null.
    Name* SpecializationQualifier(QualName* scope, Lex::Token* token) const;
    // The pending template arguments right after the name token; null
    // when there are none.
    NodeTempleInstanceDef* TemplateArgsOf(Lex::Token* name) const;
    QualName* GetQualName(Lex::Token*& first, Lex::Token*& last, Name* extra);
    // The pending identifier as a new identifier node; null when none.
    Node* CreateIDNode();
    NodeType* CreateType(NodeID* id, bool record);
    void AddOperator(NodeOperator& op);
    void OpenRound();
    void CloseRound();
    void OpenSquare();
    // OpenSquare at the bound of an unnamed array parameter: true when the
    // bound went to the type.
    bool UnnamedArrayParameter(NodeSquareBrace& brace, Lex::Token* close);
    // A macro call as a parameter's type: the bracket goes to the type.
    bool MacroCallParameterType(NodeRoundBrace& brace);
    void CloseSquare();
    void CreateVarDecl(Node& typeOrId);
    void CreateVarDecl();
    void CloseVarDecl();
    void OnTemplateDef();
    void CloseTemplateDef();

    // ---- Template arguments and elaborated types ----------------------------
    // At `<` right after the pending identifier: when the tokens up to a
    // matching `>` read as template arguments, they are passed over unread
    // and the `>` becomes the current token; the arguments become a child of
    // the identifier node the pending identifier turns into (a
    // NodeTempleInstanceDef from `<` through `>`, one per argument list, in
    // order; the id's own range still ends at its last name token). True
    // when the `<` opened template arguments.
    bool ReadTemplateArgs();
    // `struct tm t{};`: a name after the class name of a head makes the
    // head an elaborated type; the class name becomes a type node and the
    // statement no class head.
    void TakeClassNameAsType(NodeID& name);

    // ---- The file -------------------------------------------------------------
    // Whether the file being parsed is a Java-like module.
    bool IsJavaLike() const { return m_bJavaLike; }
    Name* GetFileName() const { return m_pFileName; }
    ClassDB* GetFileDB() const { return m_pFileDB; }
    void SetFileDB(ClassDB* db) { m_pFileDB = db; }
    ClassDB* GetProjectDB() const { return m_pProjectDB; }
    void SetProjectDB(ClassDB* db) { m_pProjectDB = db; }
    bool IsFatalError() const { return m_bFatalError; }
    ParseConfig const& GetConfig() const { return m_Config; }

private:
    // Chooses the parser for the current scope.
    void UpdateParser();
    // The current scope changed, the left one (if any) left: the class part
    // follows, and a class left is ended.
    void OnScopeChanged(Scope* left);

    CTokenCursor m_Cursor;
    CNodeWindow m_Window;
    CScopeStack m_Scopes;
    CBlockStack m_Blocks;
    // What BlockScope found for each open block: the block, the node that
    // named it and that node's name when it was read, and the qualified name
    // of the blocks up to it.
    struct BlockName {
        NodeBlock* m_pBlock = nullptr;
        Node* m_pNameNode = nullptr;
        QualName* m_pNodeName = nullptr;
        QualName* m_pScope = nullptr;
    };
    std::vector<BlockName> m_BlockNames;
    CPendingName m_Pending;
    CActStatement m_Statement;
    CTemplateHead m_Template;
    CClassParserState m_ClassState;
    bool m_bJavaLike;
    Name* m_pFileName;
    ParseConfig m_Config;
    ClassDB* m_pFileDB;
    ClassDB* m_pProjectDB;
    CClassHeadParser* m_pActParser;
    MethodBodyParser m_MethodBodyParser;
    CClassBodyParser m_ClassBodyParser;
    CGlobalScopeParser m_GlobalScopeParser;
    CAspectParser m_AspectParser;
    HeadMacroWords::Memo m_HeadMacroMemo;
    CDeclaratorReader m_Declarators;
    bool m_bFatalError;
};
