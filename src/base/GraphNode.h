// Tree nodes: an ordered list of child pointers and a parent pointer. A node
// does not own its children. T is the class that derives from the node.
#pragma once

#include "base/Array.h"
#include "base/Str.h"

template <class T>
class GraphNode {
public:
    GraphNode() : m_pParent(nullptr) {}
    virtual ~GraphNode() {}

    // Appends the child (null too); a child that is not null gets this node
    // as its parent. It is not taken out of a former parent's children.
    void AddChild(T* child)
    {
        m_Childs.Add(child);
        if (child)
            child->m_pParent = static_cast<T*>(this);
    }
    // Puts child into position index (made, empty, when missing); a child
    // that is not null gets this node as parent. A former occupant is only
    // dropped from the position.
    void SetChild(int index, T* child)
    {
        if (index < 0)
            return;
        while (GetChildCount() <= index)
            m_Childs.Add(nullptr);
        m_Childs[index] = child;
        if (child)
            child->m_pParent = static_cast<T*>(this);
    }
    // Puts child before position index (later ones move up) and makes this
    // node its parent.
    void InsertChild(int index, T& child)
    {
        m_Childs.InsertAt(index, &child);
        child.m_pParent = static_cast<T*>(this);
    }
    // Takes the child at index out (later ones move down); a child whose
    // parent this node is has none afterwards.
    void RemoveChildAt(int index)
    {
        T* child = m_Childs[index];
        m_Childs.RemoveAt(index, 1);
        if (child && child->m_pParent == this)
            child->m_pParent = nullptr;
    }
    // Drops every child; those whose parent this node is have none
    // afterwards.
    void RemoveAllChildren()
    {
        for (int i = 0; i < GetChildCount(); ++i)
            if (T* child = m_Childs[i])
                if (child->m_pParent == this)
                    child->m_pParent = nullptr;
        m_Childs.RemoveAll();
    }

    int GetChildCount() const { return m_Childs.GetCount(); }
    T* GetChild(int index) const { return m_Childs[index]; }
    T* GetParent() const { return m_pParent; }
    // Sets the parent alone: the node is not entered among its children.
    void SetParent(T* parent) { m_pParent = parent; }

private:
    Array<T*> m_Childs;
    T* m_pParent;
};

// A node whose default text joins the texts of its children by a separator.
template <class T>
class PrintableGraphNode : public GraphNode<T> {
public:
    PrintableGraphNode() {}
    ~PrintableGraphNode() override {}

    virtual Str AsString() { return PrintChilds(); }
    virtual Str PrintChilds() { return PrintChilds(0, this->GetChildCount()); }
    // The texts of the children from..to (both inclusive, bounded by the
    // number of children), each non-null child other than child 0 preceded by
    // the separator. A negative from counts as 0.
    virtual Str PrintChilds(int from, int to)
    {
        Str text;
        int count = this->GetChildCount();
        if (from < 0)
            from = 0;
        if (from >= count || to < from)
            return text;
        for (int i = from; i < count && i <= to; ++i) {
            T* child = this->GetChild(i);
            if (!child)
                continue;
            if (i != 0)
                text += GetSeparator();
            text += child->AsString();
        }
        return text;
    }

    // The text between two children's texts; " " unless a kind of node
    // says otherwise (a kind, not each node: nodes are many).
    virtual char const* GetSeparator() const { return " "; }
};
