// The help topic registry: names to topic keys, topic keys to documents.
#include "gui_help_topics.h"

namespace gui {

void HelpTopicProvider::listTopics(adt::Array<adt::LongString>& texts) {
    texts.clear();
    for (const adt::SharedPtr<TopicNameItem>& item : _names) texts.add(item->name);
}

int HelpTopicProvider::requestTopics(const adt::LongString&, adt::Array<adt::LongString>&) {
    return REQUEST_NONE;
}

void HelpTopicProvider::addTopic(const adt::LongString& name, const adt::LongString& key,
                                 const adt::LongString& document) {
    if (!name.IsEmpty()) {
        adt::SharedPtr<TopicNameItem>* found = _names.FindKey(name);
        TopicNameItem* item = found ? found->get() : nullptr;
        if (!item) {
            adt::SharedPtr<TopicNameItem> fresh(new TopicNameItem(name));
            item = fresh.get();
            _names.InsertNew(std::move(fresh));
        }
        if (item->keys.indexOf(key) < 0) item->keys.add(key);
    }
    if (!_captions.FindKey(key)) _captions.InsertNew(adt::SharedPtr<TopicCaptionItem>(new TopicCaptionItem(key, document)));
}

void HelpTopicProvider::topicsOf(const adt::LongString& name, adt::Array<adt::LongString>& texts) const {
    texts.clear();
    if (const adt::SharedPtr<TopicNameItem>* found = _names.FindKey(name)) {
        for (const adt::LongString& key : (*found)->keys) texts.add(key);
    }
}

adt::LongString HelpTopicProvider::documentOf(const adt::LongString& key) const {
    if (const adt::SharedPtr<TopicCaptionItem>* found = _captions.FindKey(key)) return (*found)->document;
    return adt::LongString();
}

}  // namespace gui
