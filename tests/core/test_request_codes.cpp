// The request code table: every code with its number and diagnostic name,
// and the choice of the node-content code by server version.
#include <catch2/catch.hpp>

#include <set>
#include <string>

#include "core/request_codes.h"

namespace {

struct Row {
    core::RequestCode constant;
    uint32_t number;
    const char* name;  // null: written as the number
};

// Every row of the table, written out from it.
const Row kTable[] = {
    {core::rqGetNodeInfo, 1, "rqGetNodeInfo"},
    {core::rqAddNode, 2, "rqAddNode"},
    {core::rqDeleteNode, 3, "rqDeleteNode"},
    {core::rqModifyNode, 4, "rqModifyNode"},
    {core::rqGetNodeChildrenInfo, 5, "rqGetNodeChildrenInfo"},
    {core::rqCopyNode, 6, "rqCopyNode"},
    {core::rqEmptyTrash, 7, "rqEmptyTrash"},
    {core::rqRestoreNode, 8, "rqRestoreNode"},
    {core::rqGetNodeContent, 10, "rqGetNodeContent"},
    {core::rqSetNodeContent, 11, "rqSetNodeContent"},
    {core::rqCollectGarbage, 12, "rqCollectGarbage"},
    {core::rqGetTranslatedNodeContent, 13, "rqGetTranslatedNodeContent"},
    {core::rqGetActualConstantsForUser, 14, "rqGetActualConstantsForUser"},
    {core::rqGetInheritedConstantsForUser, 15, "rqGetInheritedConstantsForUser"},
    {core::rqGetNodesDependency, 16, "rqGetNodesDependency"},
    {core::rqInvokeNodeMethod, 17, "rqInvokeNodeMethod"},
    {core::rqGetFindNodeByIdent, 18, "rqGetFindNodeByIdent"},
    {core::rqTestDatabaseConnection, 20, "rqTestDatabaseConnection"},
    {core::rqGetDatabaseProps, 21, "rqGetDatabaseProps"},
    {core::rqCheckSystemTables, 23, "rqCheckSystemTables"},
    {core::rqCreatePersonalSession, 24, "rqCreatePersonalSession"},
    {core::rqClosePersonalSession, 25, "rqClosePersonalSession"},
    {core::rqDropTable, 26, "rqDropTable"},
    {core::rqDescribePhysicalTable, 27, "rqDescribePhysicalTable"},
    {core::rqExecuteStoredProcedure, 28, "rqExecuteStoredProcedure"},
    {core::rqGetRecordContent, 30, "rqGetRecordContent"},
    {core::rqGetTableRecordsRef, 31, "rqGetTableRecordsRef"},
    {core::rqCommitRecords, 32, "rqCommitRecords"},
    {core::rqGetBlobData, 33, "rqGetBlobData"},
    {core::rqGetDistinctValues, 34, "rqGetDistinctValues"},
    {core::rqCheckDeleteRow, 35, "rqCheckDeleteRow"},
    {core::rqFindNodesByTypes, 37, nullptr},
    {core::rqLinksLookupRight, 45, "rqLinksLookupRight"},
    {core::rqLinksLookupLeft, 46, "rqLinksLookupLeft"},
    {core::rqMultiLinksLookupLeft, 47, "rqMultiLinksLookupLeft"},
    {core::rqStartTransaction, 50, "rqStartTransaction"},
    {core::rqCommitTransaction, 51, "rqCommitTransaction"},
    {core::rqRollbackTransaction, 52, "rqRollbackTransaction"},
    {core::rqDownloadNode, 66, "rqDownloadNode"},
    {core::rqUploadNode, 67, "rqUploadNode"},
    {core::rqGetPacketNodesInfo, 68, "rqGetPacketNodesInfo"},
    {core::rqDownloadClient, 69, "rqDownloadClient"},
    {core::rqLockNode, 70, nullptr},
    {core::rqUnlockNode, 71, nullptr},
    {core::rqGetUpdateInfo, 78, nullptr},
    {core::rqSqlStatement, 80, nullptr},
    {core::rqServerVariables, 81, nullptr},
    {core::rqSqlStatement2, 83, nullptr},
    {core::rqGetNodeContentIfModified, 88, nullptr},
    {core::rqGenerateFieldValue, 96, nullptr},
    {core::rqGetUserGroups, 103, nullptr},
    {core::rqSendExchangeMessage, 104, nullptr},
    {core::rqGetLockedUsers, 111, nullptr},
    {core::rqAuditEvent, 112, nullptr},
    {core::rqGetUserUiSettings, 115, nullptr},
    {core::rqGetUserStartup, 116, nullptr},
    {core::rqGetIdTemplate, 118, nullptr},
    {core::rqRecordChangeHistory, 120, nullptr},
    {core::rqValueChangeHistory, 121, nullptr},
    {core::rqUserConstants, 122, nullptr},
    {core::rqRegSchemeEdit, 126, nullptr},
    {core::rqRegSchemeEditFlagged, 127, nullptr},
    {core::rqCheckSchemeEdit, 128, nullptr},
    {core::rqRevokeRoles, 130, nullptr},
    {core::rqSetConfContent, 134, nullptr},
    {core::rqGetConfiguration, 137, nullptr},
    {core::rqSetConfiguration, 138, nullptr},
    {core::rqGenerateReport, 200, nullptr},
    {core::rqExecuteServerTask, 501, nullptr},
    {core::rqModifyScheme, 502, nullptr},
    {core::rqUpdateScheme, 503, nullptr},
    {core::rqLoadRecords2, 506, nullptr},
    {core::rqGetSchemeContent, 509, nullptr},
    {core::rqGetSchemeSize, 510, nullptr},
    {core::rqReplication, 511, nullptr},
    {core::rqGetUploadBlobFileInfoFlagged, 520, nullptr},
    {core::rqGetUploadBlobFileInfo, 521, nullptr},
    {core::rqGetBlobSize, 525, nullptr},
    {core::rqDataFilter, 534, nullptr},
    {core::rqUsersTable, 539, nullptr},
    {core::rqGetServerRequestLog, 542, nullptr},
    {core::rqPivotNamedConf, 547, nullptr},
    {core::rqGetDirectoryRecordContents, 553, nullptr},
    {core::rqGetMultipleNodeContents, 554, nullptr},
    {core::rqCheckSpelling, 555, nullptr},
    {core::rqSpellSuggest, 556, nullptr},
    {core::rqGetFonts, 557, nullptr},
    {core::rqGetTickets, 558, nullptr},
    {core::rqExportScheme, 561, nullptr},
    {core::rqGetSqlRepresentation, 562, nullptr},
    {core::rqGetIcons, 563, nullptr},
    {core::rqGetAllIconIds, 564, nullptr},
    {core::rqImportScheme, 566, nullptr},
    {core::rqGetHelpContent, 568, nullptr},
    {core::rqTemporaryLockUser, 569, nullptr},
    {core::rqGetNodeContentKind4, 572, nullptr},
    {core::rqGetNodeContentKind3, 574, nullptr},
};

}  // namespace

TEST_CASE("every request code has its number and its diagnostic name", "[request_codes]") {
    std::set<uint32_t> numbers;
    int named = 0;
    for (const Row& row : kTable) {
        INFO("code " << row.number);
        CHECK(row.constant == row.number);
        CHECK(numbers.insert(row.number).second);
        const char* name = core::requestCodeName(row.number);
        adt::StringBuffer text;
        core::appendRequestCodeName(text, row.number);
        if (row.name) {
            ++named;
            REQUIRE(name != nullptr);
            CHECK(std::string(name) == row.name);
            CHECK(std::string(text.c_str()) == row.name);
        } else {
            CHECK(name == nullptr);
            CHECK(std::string(text.c_str()) == std::to_string(row.number));
        }
    }
    CHECK(named == 41);
    CHECK(core::requestCodeNameCount() == 41);
    CHECK(core::kInspectorNoteCode == 9001);
    CHECK(core::requestCodeName(9001) == nullptr);
    CHECK(core::requestCodeName(0) == nullptr);
    adt::StringBuffer big;
    core::appendRequestCodeName(big, 4000000000u);
    CHECK(std::string(big.c_str()) == "4000000000");
}

TEST_CASE("versions pack into one comparable number", "[request_codes]") {
    STATIC_REQUIRE(core::packVersion(5, 2, 3000) == 84020152);
    STATIC_REQUIRE(core::packVersion(5, 2, 3033) == 84020185);
    // Each part is cut to its width.
    STATIC_REQUIRE(core::packVersion(21, 18, 65536 + 7) == core::packVersion(5, 2, 7));
    STATIC_REQUIRE(core::packVersion(5, 1, 65535) < core::packVersion(5, 2, 0));
}

TEST_CASE("the node-content code follows the content kind and the server version", "[request_codes]") {
    struct Case {
        int kind;
        uint32_t major, minor, build;
        uint32_t code;
    };
    const Case cases[] = {
        {1, 4, 0, 0, 13},     {1, 5, 2, 3000, 13}, {1, 5, 2, 3034, 13},  {1, 9, 9, 9999, 13},
        {0, 5, 2, 3000, 10},  {0, 5, 2, 3001, 10}, {0, 6, 0, 0, 10},     {2, 6, 0, 0, 10},
        {3, 5, 2, 3000, 10},  {3, 5, 2, 3001, 10}, {3, 5, 2, 3033, 10},  {3, 5, 2, 3034, 574},
        {3, 5, 3, 0, 574},    {4, 5, 1, 9999, 10}, {4, 5, 2, 3000, 10},  {4, 5, 2, 3001, 572},
        {4, 5, 2, 3033, 572}, {5, 5, 2, 3034, 10}, {-1, 5, 2, 3034, 10},
    };
    for (const Case& c : cases) {
        INFO("kind " << c.kind << " version " << c.major << "." << c.minor << "." << c.build);
        CHECK(core::nodeContentRequestCode(c.kind, core::packVersion(c.major, c.minor, c.build)) == c.code);
    }
}
