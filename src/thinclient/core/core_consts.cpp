#include "core/core_consts.h"

#include <cxxabi.h>

#include <cstdlib>
#include <cstring>

#include "adt/adt_assert.h"
#include "adt/adt_hash.h"
#include "adt/adt_thread.h"

namespace core {

namespace {

struct PoolEntry {
    adt::LongString text;
    String id;
};

const char* const kPoolTexts[kStringCount] = {
    "",
    "Callstack:",
    "Да",
    "Нет",
    "Запуск ПО",
    "Отладка",
    "Сортировка",
    "Сортировка ...",
    "Загрузка ...",
    "ОК",
    "Отмена",
    "Закрыть",
    "Добавить",
    "Удалить",
    "Удаление",
    "Обновить",
    "Заменить",
    "<...>",
    "...",
    "???",
    ", ",
    "Все",
    "<значения различаются>",
    "по умолчанию",
    "По умолчанию",
    "settings",
    "Поиск",
    "Прервано пользователем",
    "system",
    "Дерево объектов",
    "Модель данных",
    "Источник данных",
    "Параметр",
    "Параметры",
    "*",
};

struct Pool {
    PoolEntry entries[kStringCount];
    Pool() {
        for (int i = 0; i < kStringCount; ++i) {
            // Entry 0 is the one shared empty text.
            if (i != 0) entries[i].text = kPoolTexts[i];
            entries[i].id = static_cast<String>(i);
        }
    }
};

// The pool lives to the end of the process: texts handed out may be held
// by objects destroyed at exit.
const Pool& pool() {
    static const Pool* p = new Pool();
    return *p;
}

// Type-name cache ------------------------------------------------------------

struct CacheItem {
    size_t hash = 0;
    const char* rawName = nullptr;  // the type record's own name, static
    adt::LongString name;
};

struct CacheKey {
    size_t hash;
    const char* rawName;
};

struct CacheTraits {
    using ItemType = CacheItem;
    using KeyType = CacheKey;
    static uint32_t Hash(const CacheKey& k) { return static_cast<uint32_t>(k.hash ^ (k.hash >> 32)); }
    static CacheKey GetKey(const CacheItem& item) { return {item.hash, item.rawName}; }
    static bool Equal(const CacheKey& a, const CacheKey& b) {
        return a.hash == b.hash && (a.rawName == b.rawName || std::strcmp(a.rawName, b.rawName) == 0);
    }
};

struct TypenamesCache {
    adt::Mutex lock{"TypenamesCache"};
    adt::HashTable<CacheTraits> table{8, 16};
};

TypenamesCache& cache() {
    static TypenamesCache c;
    return c;
}

const char* kindPrefix(const std::type_info& type) {
    // The dynamic type of the type record tells classes and enumerations
    // from the rest (the ABI does not tell a struct from a class).
    const std::type_info& meta = typeid(type);
    const char* m = meta.name();
    if (std::strstr(m, "__enum_type_info")) return "enum ";
    if (std::strstr(m, "class_type_info")) return "class ";
    return "";
}

adt::LongString readableName(const std::type_info& type) {
    adt::StringBuffer b;
    b.Append(kindPrefix(type));
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    if (status == 0 && demangled) {
        b.Append(demangled);
    } else {
        b.Append(type.name());
    }
    std::free(demangled);
    return adt::LongString(b);
}

}  // namespace

const adt::LongString& getString(String id) {
    const Pool& p = pool();
    ADT_ASSERT_TEXT(static_cast<unsigned>(id) < static_cast<unsigned>(kStringCount),
                    "static_cast<unsigned>(id) < _countof(StringsPool)");
    ADT_ASSERT_TEXT(p.entries[static_cast<int>(id)].id == id, "StringsPool[static_cast<int>(id)].id == id");
    return p.entries[static_cast<int>(id)].text;
}

adt::LongString typeName(const std::type_info& type) {
    TypenamesCache& c = cache();
    CacheKey key{type.hash_code(), type.name()};
    adt::MutexLock guard(c.lock, "TypenamesCache::get");
    if (CacheItem* found = c.table.FindKey(key)) return found->name;
    CacheItem item;
    item.hash = key.hash;
    item.rawName = key.rawName;
    item.name = readableName(type);
    bool added = c.table.Insert(item);
    ADT_ASSERT(added);
    return item.name;
}

int typeNameCacheCount() {
    TypenamesCache& c = cache();
    adt::MutexLock guard(c.lock, "TypenamesCache::count");
    return c.table.Count();
}

}  // namespace core
