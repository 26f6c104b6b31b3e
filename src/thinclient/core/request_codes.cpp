#include "core/request_codes.h"

#include <iterator>

namespace core {

namespace {

struct CodeName {
    RequestCode code;
    const char* name;
};

const CodeName kCodeNames[] = {
    {rqGetNodeInfo, "rqGetNodeInfo"},
    {rqAddNode, "rqAddNode"},
    {rqDeleteNode, "rqDeleteNode"},
    {rqModifyNode, "rqModifyNode"},
    {rqGetNodeChildrenInfo, "rqGetNodeChildrenInfo"},
    {rqCopyNode, "rqCopyNode"},
    {rqEmptyTrash, "rqEmptyTrash"},
    {rqRestoreNode, "rqRestoreNode"},
    {rqGetNodeContent, "rqGetNodeContent"},
    {rqSetNodeContent, "rqSetNodeContent"},
    {rqCollectGarbage, "rqCollectGarbage"},
    {rqGetTranslatedNodeContent, "rqGetTranslatedNodeContent"},
    {rqGetActualConstantsForUser, "rqGetActualConstantsForUser"},
    {rqGetInheritedConstantsForUser, "rqGetInheritedConstantsForUser"},
    {rqGetNodesDependency, "rqGetNodesDependency"},
    {rqInvokeNodeMethod, "rqInvokeNodeMethod"},
    {rqGetFindNodeByIdent, "rqGetFindNodeByIdent"},
    {rqTestDatabaseConnection, "rqTestDatabaseConnection"},
    {rqGetDatabaseProps, "rqGetDatabaseProps"},
    {rqCheckSystemTables, "rqCheckSystemTables"},
    {rqCreatePersonalSession, "rqCreatePersonalSession"},
    {rqClosePersonalSession, "rqClosePersonalSession"},
    {rqDropTable, "rqDropTable"},
    {rqDescribePhysicalTable, "rqDescribePhysicalTable"},
    {rqExecuteStoredProcedure, "rqExecuteStoredProcedure"},
    {rqGetRecordContent, "rqGetRecordContent"},
    {rqGetTableRecordsRef, "rqGetTableRecordsRef"},
    {rqCommitRecords, "rqCommitRecords"},
    {rqGetBlobData, "rqGetBlobData"},
    {rqGetDistinctValues, "rqGetDistinctValues"},
    {rqCheckDeleteRow, "rqCheckDeleteRow"},
    {rqLinksLookupRight, "rqLinksLookupRight"},
    {rqLinksLookupLeft, "rqLinksLookupLeft"},
    {rqMultiLinksLookupLeft, "rqMultiLinksLookupLeft"},
    {rqStartTransaction, "rqStartTransaction"},
    {rqCommitTransaction, "rqCommitTransaction"},
    {rqRollbackTransaction, "rqRollbackTransaction"},
    {rqDownloadNode, "rqDownloadNode"},
    {rqUploadNode, "rqUploadNode"},
    {rqGetPacketNodesInfo, "rqGetPacketNodesInfo"},
    {rqDownloadClient, "rqDownloadClient"},
};

constexpr uint32_t kNewContentCodes = packVersion(5, 2, 3000);
constexpr uint32_t kKind3Code = packVersion(5, 2, 3033);

}  // namespace

const char* requestCodeName(RequestCode code) {
    for (size_t i = std::size(kCodeNames); i-- > 0;) {
        if (kCodeNames[i].code == code) return kCodeNames[i].name;
    }
    return nullptr;
}

void appendRequestCodeName(adt::StringBuffer& text, RequestCode code) {
    if (const char* name = requestCodeName(code)) {
        text.Append(name);
    } else {
        text.Append(unsigned(code));
    }
}

int requestCodeNameCount() {
    return static_cast<int>(std::size(kCodeNames));
}

RequestCode nodeContentRequestCode(int contentKind, uint32_t serverVersion) {
    if (contentKind == 1) return rqGetTranslatedNodeContent;
    if (serverVersion <= kNewContentCodes) return rqGetNodeContent;
    if (contentKind == 3) return serverVersion > kKind3Code ? rqGetNodeContentKind3 : rqGetNodeContent;
    if (contentKind == 4) return rqGetNodeContentKind4;
    return rqGetNodeContent;
}

}  // namespace core
