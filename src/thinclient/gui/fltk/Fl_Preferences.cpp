// The memory-only preference tree and the toolkit options built from it.
#include "gui/fltk/Fl_Preferences.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gui/fltk/Fl.h"

Fl_Preferences::Node::~Node() {
    Node* c = child_;
    while (c) {
        Node* next = c->next_;
        delete c;
        c = next;
    }
}

Fl_Preferences::Node* Fl_Preferences::Node::search(const std::string& path) {
    if (path == path_) return this;
    if (path.size() <= path_.size() || path.compare(0, path_.size(), path_) != 0 || path[path_.size()] != '/')
        return nullptr;
    for (Node* c = child_; c; c = c->next_)
        if (Node* found = c->search(path)) return found;
    // The next level is missing: it becomes the first child.
    const size_t start = path_.size() + 1;
    const size_t end = path.find('/', start);
    auto* fresh = new Node(path_ + "/" + path.substr(start, end == std::string::npos ? std::string::npos : end - start));
    fresh->parent_ = this;
    fresh->next_ = child_;
    child_ = fresh;
    return fresh->search(path);
}

Fl_Preferences::Node* Fl_Preferences::Node::addChild(const char* name) {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, "%s/%s", path_.c_str(), name);
    Node* n = search(buffer);
    dirty_ = true;
    return n;
}

int Fl_Preferences::Node::getEntry(const char* name) const {
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].first == name) return int(i);
    return -1;
}

void Fl_Preferences::Node::set(const char* name, const char* value) {
    const int i = getEntry(name);
    if (i >= 0)
        entries_[size_t(i)].second = value;
    else
        entries_.emplace_back(name, value);
    dirty_ = true;
}

Fl_Preferences::~Fl_Preferences() {
    if (owns_) delete root_;
}

bool Fl_Preferences::get(const char* key, int& value, int defaultValue) const {
    const int i = node_->getEntry(key);
    if (i < 0) {
        value = defaultValue;
        return false;
    }
    const std::string& text = node_->value(i);
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str()) {
        value = defaultValue;
        return false;
    }
    value = int(v);
    return true;
}

void Fl_Preferences::set(const char* key, int value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%d", value);
    node_->set(key, buffer);
}

namespace {

struct OptionDefault {
    const char* name;
    int value;
};
const OptionDefault kOptions[OPTION_LAST] = {
    {"ArrowFocus", 0}, {"VisibleFocus", 1}, {"DNDText", 1}, {"ShowTooltips", 1}, {"FNFCUsesGTK", 1},
};

struct OptionTable {
    uchar values[OPTION_LAST] = {};
    // The system tree gives the defaults; a user tree may override them
    // with non-negative numbers. Both are empty trees in memory.
    OptionTable() {
        {
            Fl_Preferences system;
            Fl_Preferences options(system, "options");
            for (int i = 0; i < OPTION_LAST; ++i) {
                int v;
                options.get(kOptions[i].name, v, kOptions[i].value);
                values[i] = uchar(v);
            }
        }
        Fl_Preferences user;
        Fl_Preferences options(user, "options");
        for (int i = 0; i < OPTION_LAST; ++i) {
            int v;
            if (options.get(kOptions[i].name, v, -1) && v >= 0) values[i] = uchar(v);
        }
    }
};

}  // namespace

namespace {

OptionTable& optionTable() {
    static OptionTable table;
    return table;
}

}  // namespace

bool Fl::option(Fl_Option opt) {
    if (int(opt) < 0 || opt >= OPTION_LAST) return false;
    return optionTable().values[opt] != 0;
}

void Fl::option(Fl_Option opt, bool value) {
    if (int(opt) < 0 || opt >= OPTION_LAST) return;
    optionTable().values[opt] = value ? 1 : 0;
}
