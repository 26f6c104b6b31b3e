// The value provider: what a filter editor or a parameter panel talks to for
// the context of the data it filters. Besides resolving fields (it is an
// expression data provider), it hands out the parameters of the query behind
// the data for editing and writes the edited ones back, so that only real
// changes reach the data model.
//
// The parameters come from one of two sources, both implemented by the data
// model: the retrieval of the filtered table (source 1) or the data model's
// root datasource (source 2). UI thread only.
#pragma once

#include <cstdint>

#include "adt/adt_array.h"
#include "core/dm_parameters.h"
#include "core/expr_data_provider.h"

namespace core {

// Source 1: the filtered table and its retrieval.
class RetrievalParameterSource {
public:
    // The retrieval's parameter table in table order; null when the table
    // has no retrieval.
    virtual adt::Array<dm::RetrievalEntry>* retrievalParameters() = 0;
    // The table reloads its data after its retrieval's parameters changed.
    virtual void refreshData() = 0;

protected:
    ~RetrievalParameterSource() = default;
};

// Source 2: the root datasource of the data model.
class RootParameterSource {
public:
    virtual adt::Array<dm::Parameter>& rootParameters() = 0;
    // The parameter with the key has new values.
    virtual void parameterChanged(const void* key) = 0;

protected:
    ~RootParameterSource() = default;
};

// Base of the grid, tree and analysis providers.
class ValueProvider : public ExprDataProvider {
public:
    enum ParameterSource : int32_t { NoParameters = 0, FromRetrieval = 1, FromRootDatasource = 2 };

    // Where the parameters come from (ParameterSource).
    virtual int32_t parameterSource() = 0;
    // The filtered data source when it is a table; null otherwise.
    virtual RetrievalParameterSource* tableSource() = 0;
    // The data model's root datasource; null without a data model or root.
    virtual RootParameterSource* rootSource() = 0;

    // Copies of the parameters offered for editing (a root parameter whose
    // flags have bit 1 is not offered); out is left alone when there is no
    // source. True when out holds a parameter afterwards.
    bool getParameters(adt::Array<dm::Parameter>& out);
    // Writes edited parameters back by their keys. Only parameters whose
    // values (source 2: also type or flag bit 0) differ count as changed;
    // the source hears of the changes once: one refresh of the table, or
    // one notice per changed key.
    void setParameters(const adt::Array<dm::Parameter>& in);

private:
    void applyToRetrieval(const adt::Array<dm::Parameter>& in);
    void applyToRoot(const adt::Array<dm::Parameter>& in);
};

}  // namespace core
