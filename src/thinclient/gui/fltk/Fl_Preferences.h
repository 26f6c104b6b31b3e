// The toolkit's preference tree: groups of name/value entries under a root.
// It lives in memory only; no file is ever read or written, so every lookup
// answers with its default unless something in the process stored a value.
#pragma once

#include <string>
#include <vector>

// A tree of named groups holding name/value entries.
class Fl_Preferences {
public:
    // One group: its path ("." for the root, "parent/name" below), its
    // entries and children.
    class Node {
    public:
        explicit Node(std::string path) : path_(std::move(path)) {}
        Node(const Node&) = delete;
        Node& operator=(const Node&) = delete;
        ~Node();

        const std::string& path() const { return path_; }
        Node* parent() const { return parent_; }
        Node* first_child() const { return child_; }
        Node* next_sibling() const { return next_; }
        // The group at path, creating missing levels on the way; null when
        // path does not lie below this node.
        Node* search(const std::string& path);
        // The child group called name (created when missing).
        Node* addChild(const char* name);
        // Index of the first entry called exactly name, or -1.
        int getEntry(const char* name) const;
        const std::string& value(int index) const { return entries_[size_t(index)].second; }
        void set(const char* name, const char* value);
        bool dirty() const { return dirty_; }

    private:
        std::string path_;
        Node* parent_ = nullptr;
        Node* child_ = nullptr;
        Node* next_ = nullptr;
        std::vector<std::pair<std::string, std::string>> entries_;
        bool dirty_ = false;
    };

    // A fresh root.
    Fl_Preferences() : root_(new Node(".")), node_(root_), owns_(true) {}
    // The group called name below parent (created when missing).
    Fl_Preferences(Fl_Preferences& parent, const char* group) : root_(parent.root_), node_(parent.node_->addChild(group)) {}
    Fl_Preferences(const Fl_Preferences&) = delete;
    Fl_Preferences& operator=(const Fl_Preferences&) = delete;
    virtual ~Fl_Preferences();

    Node* node() const { return node_; }
    // The entry as an integer, or the default when it is missing or not a
    // number; false when the default was used.
    bool get(const char* key, int& value, int defaultValue) const;
    void set(const char* key, int value);

private:
    Node* root_;
    Node* node_;
    bool owns_ = false;
};
