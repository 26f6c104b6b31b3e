// What the expression and filter tests share: a fixed table of fields as the
// data provider, item bytes written by hand (not by the client's writer, so
// that the two cannot share one misreading), and store/load helpers.
#pragma once

#include <catch2/catch.hpp>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "adt/adt_memorybuffer.h"
#include "adt/adt_tagged.h"
#include "core/expr_data_provider.h"
#include "core/universal_expression.h"
#include "test_helpers.h"

namespace exprtest {

// Fields by id; a field's path entries are reported before it.
class FieldTable : public core::ExprDataProvider {
public:
    struct Field {
        std::string name;
        int8_t fieldType = 0;
        int32_t formatType = 0;
        bool clientOnly = false;
    };

    FieldTable& add(int32_t id, const std::string& name, int8_t fieldType, int32_t formatType = 0,
                    bool clientOnly = false) {
        fields[id] = Field{name, fieldType, formatType, clientOnly};
        return *this;
    }

    bool getDatasourceInfo(core::ExprKind, int32_t, adt::SharedPtr<core::UEExprDatasource>&) override {
        return false;
    }
    bool getFieldsInfoFromPath(core::ExprKind kind, int32_t fieldId, const adt::Array<int32_t>& path, double,
                               adt::Array<core::UEExprDatasourceField>& out) override {
        ++asked;
        lastKind = kind;
        auto it = fields.find(fieldId);
        if (it == fields.end()) return false;
        for (int32_t step : path) {
            core::UEExprDatasourceField& link = out.add();
            link.id = step;
            link.name = "link";
        }
        core::UEExprDatasourceField& f = out.add();
        f.id = fieldId * 100;
        f.name = adt::LongString(it->second.name.c_str());
        f.fieldType = it->second.fieldType;
        f.formatType = it->second.formatType;
        f.flag = it->second.clientOnly;
        return true;
    }

    std::map<int32_t, Field> fields;
    int asked = 0;
    core::ExprKind lastKind = core::ExprKind::Empty;
};

inline std::vector<uint8_t> text(const std::string& bytes) {
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// The items every element record starts with: its number and two empty
// texts.
inline std::vector<uint8_t> head(int32_t id) {
    return joinBytes({tagItem(1, leBytes(id)), tagItem(2), tagItem(3)});
}

// Kind and nested record of one element in an expression's stream.
inline std::vector<uint8_t> element(int32_t kind, const std::vector<uint8_t>& record) {
    return joinBytes({tagItem(1, leBytes(kind)), tagItem(202, record)});
}

template <class Expression>
std::vector<uint8_t> stored(Expression& expression) {
    adt::MemoryBuffer buffer;
    {
        adt::TaggedBufferWriter writer(buffer);
        expression.store(writer);
        writer.Flush();
    }
    return std::vector<uint8_t>(buffer.Data(), buffer.Data() + buffer.Size());
}

template <class Expression>
void loadBytes(Expression& expression, const std::vector<uint8_t>& bytes, bool append = false) {
    adt::TaggedBufferReader reader(bytes.data(), uint32_t(bytes.size()));
    expression.load(reader, append);
}

// The text of what a call throws, or "" when it throws nothing.
template <class Call>
std::string thrown(Call call) {
    try {
        call();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

}  // namespace exprtest
