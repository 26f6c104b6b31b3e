// The request codes of the whole program: the number in a request header
// that names the server operation. The names of the diagnostic table are
// the ones the wait window shows.
#pragma once

#include <cstdint>

#include "adt/adt_strings.h"
#include "core/request.h"

namespace core {

enum : RequestCode {
    // Codes with a name in the diagnostic table.
    rqGetNodeInfo = 1,
    rqAddNode = 2,
    rqDeleteNode = 3,
    rqModifyNode = 4,
    rqGetNodeChildrenInfo = 5,
    rqCopyNode = 6,
    rqEmptyTrash = 7,
    rqRestoreNode = 8,
    rqGetNodeContent = 10,
    rqSetNodeContent = 11,
    rqCollectGarbage = 12,
    rqGetTranslatedNodeContent = 13,
    rqGetActualConstantsForUser = 14,
    rqGetInheritedConstantsForUser = 15,
    rqGetNodesDependency = 16,
    rqInvokeNodeMethod = 17,
    rqGetFindNodeByIdent = 18,
    rqTestDatabaseConnection = 20,
    rqGetDatabaseProps = 21,
    rqCheckSystemTables = 23,
    rqCreatePersonalSession = 24,
    rqClosePersonalSession = 25,
    rqDropTable = 26,
    rqDescribePhysicalTable = 27,
    rqExecuteStoredProcedure = 28,
    rqGetRecordContent = 30,
    rqGetTableRecordsRef = 31,
    rqCommitRecords = 32,
    rqGetBlobData = 33,
    rqGetDistinctValues = 34,
    rqCheckDeleteRow = 35,
    rqLinksLookupRight = 45,
    rqLinksLookupLeft = 46,
    rqMultiLinksLookupLeft = 47,
    rqStartTransaction = 50,
    rqCommitTransaction = 51,
    rqRollbackTransaction = 52,
    rqDownloadNode = 66,
    rqUploadNode = 67,
    rqGetPacketNodesInfo = 68,
    rqDownloadClient = 69,

    // Codes the table leaves unnamed (written as numbers in diagnostics).
    rqFindNodesByTypes = 37,
    rqLockNode = 70,
    rqUnlockNode = 71,
    rqGetUpdateInfo = 78,
    rqSqlStatement = 80,
    rqServerVariables = 81,
    rqSqlStatement2 = 83,
    rqGetNodeContentIfModified = 88,
    rqGenerateFieldValue = 96,
    rqGetUserGroups = 103,
    rqSendExchangeMessage = 104,
    rqGetLockedUsers = 111,
    rqAuditEvent = 112,
    rqGetUserUiSettings = 115,
    rqGetUserStartup = 116,
    rqGetIdTemplate = 118,
    rqRecordChangeHistory = 120,
    rqValueChangeHistory = 121,
    rqUserConstants = 122,
    rqRegSchemeEdit = 126,
    rqRegSchemeEditFlagged = 127,
    rqCheckSchemeEdit = 128,
    rqRevokeRoles = 130,
    rqSetConfContent = 134,
    rqGetConfiguration = 137,
    rqSetConfiguration = 138,
    rqGenerateReport = 200,
    rqExecuteServerTask = 501,
    rqModifyScheme = 502,
    rqUpdateScheme = 503,
    rqLoadRecords2 = 506,
    rqGetSchemeContent = 509,
    rqGetSchemeSize = 510,
    rqReplication = 511,
    rqGetUploadBlobFileInfoFlagged = 520,
    rqGetUploadBlobFileInfo = 521,
    rqGetBlobSize = 525,
    rqDataFilter = 534,
    rqUsersTable = 539,
    rqGetServerRequestLog = 542,
    rqPivotNamedConf = 547,
    rqGetDirectoryRecordContents = 553,
    rqGetMultipleNodeContents = 554,
    rqCheckSpelling = 555,
    rqSpellSuggest = 556,
    rqGetFonts = 557,
    rqGetTickets = 558,
    rqExportScheme = 561,
    rqGetSqlRepresentation = 562,
    rqGetIcons = 563,
    rqGetAllIconIds = 564,
    rqImportScheme = 566,
    rqGetHelpContent = 568,
    rqTemporaryLockUser = 569,
    rqGetNodeContentKind4 = 572,
    rqGetNodeContentKind3 = 574,
};

// Marks the inspector's notes that are not requests; never sent.
constexpr RequestCode kInspectorNoteCode = 9001;

// The name of the diagnostic table, or null for a code without one.
const char* requestCodeName(RequestCode code);
// The name, or the code in unsigned decimal.
void appendRequestCodeName(adt::StringBuffer& text, RequestCode code);
// Entries of the diagnostic table.
int requestCodeNameCount();

// A version as one comparable number: major and minor modulo 16, build
// modulo 65536. 5.2.3000 is 84020152.
constexpr uint32_t packVersion(uint32_t major, uint32_t minor, uint32_t build) {
    return ((major % 16) * 256 + (minor % 16)) * 65536 + (build % 65536);
}

// The code of a node-content request for a content kind and the server's
// packed version.
RequestCode nodeContentRequestCode(int contentKind, uint32_t serverVersion);

}  // namespace core
