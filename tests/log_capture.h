// Collects the log lines written while it lives, for tests that check what
// a component reported.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "adt/adt_log.h"

class LogCapture {
public:
    LogCapture() {
        current() = this;
        adt::SetLogObserver(&LogCapture::observe);
    }
    ~LogCapture() {
        adt::SetLogObserver(nullptr);
        current() = nullptr;
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines() const {
        std::lock_guard<std::mutex> g(_lock);
        return _lines;
    }
    // Lines whose text contains the fragment.
    int count(const std::string& fragment) const {
        std::lock_guard<std::mutex> g(_lock);
        int n = 0;
        for (const auto& l : _lines)
            if (l.find(fragment) != std::string::npos) ++n;
        return n;
    }
    std::string all() const {
        std::lock_guard<std::mutex> g(_lock);
        std::string s;
        for (const auto& l : _lines) s += l;
        return s;
    }

private:
    static LogCapture*& current() {
        static LogCapture* c = nullptr;
        return c;
    }
    static void observe(int, const char* line, int length) {
        if (LogCapture* c = current()) {
            std::lock_guard<std::mutex> g(c->_lock);
            c->_lines.emplace_back(line, static_cast<size_t>(length));
        }
    }
    mutable std::mutex _lock;
    std::vector<std::string> _lines;
};
