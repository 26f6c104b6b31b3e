// The help topic registry: names to topic keys without repeats, keys to
// their first document, and what the registry answers as a provider.
#include <catch2/catch.hpp>

#include <set>
#include <string>

#include "gui/gui_help_topics.h"

namespace {

using TopicTexts = adt::Array<adt::LongString>;

std::set<std::string> topicTextSet(const TopicTexts& texts) {
    std::set<std::string> out;
    for (const adt::LongString& t : texts) out.insert(t.c_str());
    return out;
}

std::string joinedTopicKeys(const TopicTexts& texts) {
    std::string out;
    for (const adt::LongString& t : texts) out += std::string(t.c_str()) + ";";
    return out;
}

}  // namespace

TEST_CASE("Repeated registrations keep one key per name and the first document", "[help-topics]") {
    gui::HelpTopicProvider registry;
    registry.addTopic("Отчёты", "rep.main", "reports.html");
    registry.addTopic("Отчёты", "rep.main", "other.html");
    registry.addTopic("Отчёты", "rep.print", "print.html");
    // One key under a second name keeps its first document too.
    registry.addTopic("Печать", "rep.print", "print2.html");

    TopicTexts keys;
    registry.topicsOf("Отчёты", keys);
    CHECK(joinedTopicKeys(keys) == "rep.main;rep.print;");
    registry.topicsOf("Печать", keys);
    CHECK(joinedTopicKeys(keys) == "rep.print;");
    CHECK(std::string(registry.documentOf("rep.main").c_str()) == "reports.html");
    CHECK(std::string(registry.documentOf("rep.print").c_str()) == "print.html");
}

TEST_CASE("An empty name registers only the key's document", "[help-topics]") {
    gui::HelpTopicProvider registry;
    registry.addTopic("", "start", "start.html");
    TopicTexts names;
    names.add("stale");
    registry.listTopics(names);
    CHECK(names.count() == 0);
    TopicTexts keys;
    registry.topicsOf("", keys);
    CHECK(keys.count() == 0);
    CHECK(std::string(registry.documentOf("start").c_str()) == "start.html");
}

TEST_CASE("Unknown names and keys give nothing; lists are cleared first", "[help-topics]") {
    gui::HelpTopicProvider registry;
    registry.addTopic("Справка", "help", "help.html");
    TopicTexts keys;
    keys.add("stale");
    registry.topicsOf("справка", keys);  // names compare exactly
    CHECK(keys.count() == 0);
    CHECK(registry.documentOf("nothing").IsEmpty());
    CHECK(registry.documentOf("").IsEmpty());
}

TEST_CASE("Every registered name is listed, also after the tables grew", "[help-topics]") {
    gui::HelpTopicProvider registry;
    std::set<std::string> expected;
    for (int i = 0; i < 300; ++i) {
        const std::string name = "Тема " + std::to_string(i % 150);
        expected.insert(name);
        const std::string key = "key" + std::to_string(i);
        registry.addTopic(name.c_str(), key.c_str(), ("doc" + std::to_string(i)).c_str());
    }
    TopicTexts names;
    registry.listTopics(names);
    CHECK(names.count() == 150);
    CHECK(topicTextSet(names) == expected);
    TopicTexts keys;
    registry.topicsOf("Тема 7", keys);
    CHECK(joinedTopicKeys(keys) == "key7;key157;");
    CHECK(std::string(registry.documentOf("key299").c_str()) == "doc299");
}

TEST_CASE("As a provider the registry answers locally and never asks a server", "[help-topics]") {
    gui::HelpTopicProvider registry;
    gui::HelpTopicProvider& provider = registry;
    registry.addTopic("Отчёты", "rep.main", "reports.html");
    TopicTexts texts;
    texts.add("kept");
    CHECK(provider.requestTopics("Отчёты", texts) == gui::HelpTopicProvider::REQUEST_NONE);
    CHECK(joinedTopicKeys(texts) == "kept;");
    provider.cancelRequest();
    CHECK(provider.providerTag() == 0);
    CHECK(provider.answersLocally());
}

TEST_CASE("Topic texts hash bytewise with a 3-bit rotation", "[help-topics]") {
    // Bytes above 0x7F count as unsigned; the rotation carries the top bits
    // round once the text is long enough.
    CHECK(gui::TopicName_HashTraits::Hash("Я") == 0x62Fu);
    CHECK(gui::TopicName_HashTraits::Hash("abcdefghijkl") == 0xF10DCB6Du);
    CHECK(gui::TopicCaption_HashTraits::Hash("Справка по отчётам") == 0x7B3024EAu);
    CHECK(gui::TopicCaption_HashTraits::Hash("") == 0u);
}
