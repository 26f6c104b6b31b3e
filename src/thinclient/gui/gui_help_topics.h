// Help topics: the interface through which the help window asks a window
// for the topics of a name and for the document of a topic key, and the
// registry the main window keeps, in which topics are registered by name.
#pragma once

#include "adt/adt_array.h"
#include "adt/adt_hash.h"
#include "adt/adt_ptr.h"
#include "adt/adt_strings.h"

namespace gui {

// A name (a search word, a context) and the topic keys registered under
// it, without repeats, in registration order.
class TopicNameItem : public adt::RcObject {
public:
    explicit TopicNameItem(const adt::LongString& name) : name(name) {}
    adt::LongString name;
    adt::Array<adt::LongString> keys;
};

// A topic key and its document (a caption, a page name).
class TopicCaptionItem : public adt::RcObject {
public:
    TopicCaptionItem(const adt::LongString& key, const adt::LongString& document) : key(key), document(document) {}
    adt::LongString key;
    adt::LongString document;
};

// Both tables hash a text as h = byte xor (h rotated left by 3) up to its
// terminating zero, and compare whole strings.
struct TopicName_HashTraits {
    using ItemType = adt::SharedPtr<TopicNameItem>;
    using KeyType = adt::LongString;
    static uint32_t Hash(const KeyType& key) { return adt::HashText(key.c_str()); }
    static const KeyType& GetKey(const ItemType& item) { return item->name; }
    static bool Equal(const KeyType& a, const KeyType& b) { return a == b; }
};
struct TopicCaption_HashTraits {
    using ItemType = adt::SharedPtr<TopicCaptionItem>;
    using KeyType = adt::LongString;
    static uint32_t Hash(const KeyType& key) { return adt::HashText(key.c_str()); }
    static const KeyType& GetKey(const ItemType& item) { return item->key; }
    static bool Equal(const KeyType& a, const KeyType& b) { return a == b; }
};

// As an interface: implemented by windows that name help topics for what
// they show, answering from the server. As itself: the registry the main
// window owns, answering from what was registered.
class HelpTopicProvider {
public:
    // Request states of requestTopics.
    enum RequestStatus : int {
        REQUEST_NONE = 0,      // no topics: no connection, or the request failed
        REQUEST_READY = 1,     // the array holds the topics
        REQUEST_PENDING = 2,   // the server's answer is still outstanding
    };

    HelpTopicProvider() = default;
    HelpTopicProvider(const HelpTopicProvider&) = delete;
    HelpTopicProvider& operator=(const HelpTopicProvider&) = delete;
    virtual ~HelpTopicProvider() = default;

    // Its meaning is the overriding provider's; the registry and the
    // editor tabs answer 0.
    virtual int providerTag() { return 0; }
    // Clears texts, then appends every registered name, bucket by bucket.
    virtual void listTopics(adt::Array<adt::LongString>& texts);
    // Server-backed providers ask the server on the first call and answer
    // REQUEST_PENDING until the ";"-separated answer has arrived. The
    // registry has no server: REQUEST_NONE, texts untouched.
    virtual int requestTopics(const adt::LongString& name, adt::Array<adt::LongString>& texts);
    // Forgets an outstanding or answered request, so the next requestTopics
    // asks again; nothing to forget in the registry.
    virtual void cancelRequest() {}
    // True in the registry, which holds its topics itself; false in the
    // editor tabs, which ask the server.
    virtual bool answersLocally() { return true; }

    // Registers key under name (unless the name is empty or already lists
    // the key), and key -> document unless the key has a document already:
    // the first document stays.
    void addTopic(const adt::LongString& name, const adt::LongString& key, const adt::LongString& document);
    // The keys registered under name; empty for a name never registered.
    void topicsOf(const adt::LongString& name, adt::Array<adt::LongString>& texts) const;
    // The key's document, or the empty text.
    adt::LongString documentOf(const adt::LongString& key) const;

private:
    adt::HashTable<TopicName_HashTraits> _names{31};
    adt::HashTable<TopicCaption_HashTraits> _captions{31};
};

}  // namespace gui
