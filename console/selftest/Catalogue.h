// The self-test catalogue: every test number with its location string, its
// name string and the procedure that runs it. Numbers run from 1 to 180; there
// is no test 130.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace selftest {

// One row of kCatalogue. Rows are filled by position, and three of the four fields have the same
// type, so swapped strings compile without complaint and only show up as wrong lookups or answers.
// The views own nothing; they point at string literals, which live as long as the program. A new
// row also needs the array size raised from 179: one row too many fails to compile, but a size
// larger than the number of rows leaves a zeroed row at the end, and FindEntry(0) would then find
// it.
struct CatalogueEntry {
    // The key FindEntry searches by, and the number in "Test<N>" requests. It is not the position
    // in the array: the rows match number - 1 only up to 129, then the gap at 130 shifts them, so
    // test 131 sits at index 129 and test 180 at index 178. Requests carry at most three digits,
    // so a number above 999 could not be asked for through the automation server.
    int16_t number;
    // Module, a number in parentheses, a blank and the test. The parenthesised number is plain
    // text here and has nothing to do with the test number: row 1 carries 731. Neither lookup in
    // this header reads this field.
    std::string_view location;   // "ErrorFeedback(731) testGetParFromDescr"
    // The same module and test as in the location, joined by a dot and without the parenthesised
    // number. It is not a key: CatalogueNumber compares the procedure instead, and for rows from
    // 33 on the two differ, so passing this string there would not compile.
    std::string_view name;       // "ErrorFeedback.testGetParFromDescr"
    // The key CatalogueNumber searches by. It cannot be derived from the name by one rule: rows 1
    // to 32 repeat the name unchanged, rows from 33 on put "unit_" before the test, and rows 34 to
    // 38 also spell the module "frmAddGemDb" where the name has "frmAddGEMDB". Changing a string
    // here means changing every registration that quotes it, since a registration with the old
    // spelling stops compiling.
    std::string_view procedure;  // "ErrorFeedback.testGetParFromDescr", "frmAddGemDb.unit_testAddGemDb"
};

// The highest test number (not the number of tests).
constexpr int16_t kHighestTestNumber = 180;

// clang-format off
inline constexpr std::array<CatalogueEntry, 179> kCatalogue{{
    {1, "ErrorFeedback(731) testGetParFromDescr", "ErrorFeedback.testGetParFromDescr", "ErrorFeedback.testGetParFromDescr"},
    {2, "ErrorFeedback(769) testGetHelpMsgAndContextID", "ErrorFeedback.testGetHelpMsgAndContextID", "ErrorFeedback.testGetHelpMsgAndContextID"},
    {3, "ErrorFeedback(791) testErrorMessageFormat", "ErrorFeedback.testErrorMessageFormat", "ErrorFeedback.testErrorMessageFormat"},
    {4, "ErrorFeedback(810) testErrorMessage", "ErrorFeedback.testErrorMessage", "ErrorFeedback.testErrorMessage"},
    {5, "ErrorFeedback(833) testErrorFeedback", "ErrorFeedback.testErrorFeedback", "ErrorFeedback.testErrorFeedback"},
    {6, "PublicsVrdgui(1678) testSorting", "PublicsVrdgui.testSorting", "PublicsVrdgui.testSorting"},
    {7, "PublicsVrdgui(1723) testServerID", "PublicsVrdgui.testServerID", "PublicsVrdgui.testServerID"},
    {8, "PublicsVrdgui(1754) testStartUnitTestMode", "PublicsVrdgui.testStartUnitTestMode", "PublicsVrdgui.testStartUnitTestMode"},
    {9, "PublicsVrdgui(1762) testMakeNice", "PublicsVrdgui.testMakeNice", "PublicsVrdgui.testMakeNice"},
    {10, "PublicsVrdgui(1774) testScheduleToStr", "PublicsVrdgui.testScheduleToStr", "PublicsVrdgui.testScheduleToStr"},
    {11, "PublicsVrdgui(1850) testAgentTypeToStr", "PublicsVrdgui.testAgentTypeToStr", "PublicsVrdgui.testAgentTypeToStr"},
    {12, "PublicsVrdgui(1859) testStrToAgentType", "PublicsVrdgui.testStrToAgentType", "PublicsVrdgui.testStrToAgentType"},
    {13, "PublicsVrdgui(1868) testProtocolToStr", "PublicsVrdgui.testProtocolToStr", "PublicsVrdgui.testProtocolToStr"},
    {14, "PublicsVrdgui(1879) testStrToProtocol", "PublicsVrdgui.testStrToProtocol", "PublicsVrdgui.testStrToProtocol"},
    {15, "PublicsVrdgui(1890) testShellExecuteErrMsg", "PublicsVrdgui.testShellExecuteErrMsg", "PublicsVrdgui.testShellExecuteErrMsg"},
    {16, "PublicsVrdgui(1910) testNumToNumth", "PublicsVrdgui.testNumToNumth", "PublicsVrdgui.testNumToNumth"},
    {17, "PublicsVrdgui(1931) testSortLong", "PublicsVrdgui.testSortLong", "PublicsVrdgui.testSortLong"},
    {18, "PublicsVrdgui(1972) testSortLongRev", "PublicsVrdgui.testSortLongRev", "PublicsVrdgui.testSortLongRev"},
    {19, "PublicsVrdgui(2013) testSortString", "PublicsVrdgui.testSortString", "PublicsVrdgui.testSortString"},
    {20, "PublicsVrdgui(2163) testSortStringRev", "PublicsVrdgui.testSortStringRev", "PublicsVrdgui.testSortStringRev"},
    {21, "PublicsVrdgui(2299) testSortStringSingleElement", "PublicsVrdgui.testSortStringSingleElement", "PublicsVrdgui.testSortStringSingleElement"},
    {22, "PublicsVrdgui(2313) testSortStringRevSingleElement", "PublicsVrdgui.testSortStringRevSingleElement", "PublicsVrdgui.testSortStringRevSingleElement"},
    {23, "PublicsVrdgui(2328) testSortLongSingleElement", "PublicsVrdgui.testSortLongSingleElement", "PublicsVrdgui.testSortLongSingleElement"},
    {24, "PublicsVrdgui(2343) testSortLongRevSingleElement", "PublicsVrdgui.testSortLongRevSingleElement", "PublicsVrdgui.testSortLongRevSingleElement"},
    {25, "PublicsVrdgui(2358) testGetPlatformTypeName", "PublicsVrdgui.testGetPlatformTypeName", "PublicsVrdgui.testGetPlatformTypeName"},
    {26, "Test(28) testErrorReport", "Test.testErrorReport", "Test.testErrorReport"},
    {27, "Test(53) testOptions", "Test.testOptions", "Test.testOptions"},
    {28, "Test(77) testScenariobig", "Test.testScenariobig", "Test.testScenariobig"},
    {29, "Test(93) testRefreshStatus", "Test.testRefreshStatus", "Test.testRefreshStatus"},
    {30, "Test(117) testLogPlatformInstancesRemove", "Test.testLogPlatformInstancesRemove", "Test.testLogPlatformInstancesRemove"},
    {31, "Test(167) testTest", "Test.testTest", "Test.testTest"},
    {32, "Test(204) testAllLabelCaptions", "Test.testAllLabelCaptions", "Test.testAllLabelCaptions"},
    {33, "frmAddEventSourceWizard(5859) testEnsureComboIsFilled", "frmAddEventSourceWizard.testEnsureComboIsFilled", "frmAddEventSourceWizard.unit_testEnsureComboIsFilled"},
    {34, "frmAddGEMDB(348) testAddGemDb", "frmAddGEMDB.testAddGemDb", "frmAddGemDb.unit_testAddGemDb"},
    {35, "frmAddGEMDB(369) testAddGemDbFail", "frmAddGEMDB.testAddGemDbFail", "frmAddGemDb.unit_testAddGemDbFail"},
    {36, "frmAddGEMDB(385) testAddGemDbExist", "frmAddGEMDB.testAddGemDbExist", "frmAddGemDb.unit_testAddGemDbExist"},
    {37, "frmAddGEMDB(415) testGemDbLimit", "frmAddGEMDB.testGemDbLimit", "frmAddGemDb.unit_testGemDbLimit"},
    {38, "frmAddGEMDB(443) testAddGemDbServStop", "frmAddGEMDB.testAddGemDbServStop", "frmAddGemDb.unit_testAddGemDbServStop"},
    {39, "frmAddMachineWizard(5712) testAddMachineWizard", "frmAddMachineWizard.testAddMachineWizard", "frmAddMachineWizard.unit_testAddMachineWizard"},
    {40, "frmAddRealTimeAlertSource(4837) testCompareSchedules", "frmAddRealTimeAlertSource.testCompareSchedules", "frmAddRealTimeAlertSource.unit_testCompareSchedules"},
    {41, "frmAddRemoteEventSource(573) testAllowedStringCheck", "frmAddRemoteEventSource.testAllowedStringCheck", "frmAddRemoteEventSource.unit_testAllowedStringCheck"},
    {42, "frmAddUserInformationSourceWizard(3128) testfrmAddUserInformationSourceWizard", "frmAddUserInformationSourceWizard.testfrmAddUserInformationSourceWizard", "frmAddUserInformationSourceWizard.unit_testfrmAddUserInformationSourceWizard"},
    {43, "frmDBProperties(698) testSetCommandButtonEnabling", "frmDBProperties.testSetCommandButtonEnabling", "frmDBProperties.unit_testSetCommandButtonEnabling"},
    {44, "frmDBProperties(732) testUpdateFields", "frmDBProperties.testUpdateFields", "frmDBProperties.unit_testUpdateFields"},
    {45, "frmDelEventSourceWizard(2092) testReduceArrayByOne", "frmDelEventSourceWizard.testReduceArrayByOne", "frmDelEventSourceWizard.unit_testReduceArrayByOne"},
    {46, "frmDelEventSourceWizard(2150) testRemoveTypeToStr", "frmDelEventSourceWizard.testRemoveTypeToStr", "frmDelEventSourceWizard.unit_testRemoveTypeToStr"},
    {47, "frmDelEventSourceWizard(2250) testDelEmptyESList", "frmDelEventSourceWizard.testDelEmptyESList", "frmDelEventSourceWizard.unit_testDelEmptyESList"},
    {48, "frmDelEventSourceWizard(2275) testDelESWzdCancel", "frmDelEventSourceWizard.testDelESWzdCancel", "frmDelEventSourceWizard.unit_testDelESWzdCancel"},
    {49, "frmEditAlertRecipients(717) testEditAlertRecipientCommands_Click", "frmEditAlertRecipients.testEditAlertRecipientCommands_Click", "frmEditAlertRecipients.unit_testEditAlertRecipientCommands_Click"},
    {50, "frmImportLogs(280) testAutoUpdateAfterImport", "frmImportLogs.testAutoUpdateAfterImport", "frmImportLogs.unit_testAutoUpdateAfterImport"},
    {51, "frmImportWizardPolicy(226) testSetRulesType", "frmImportWizardPolicy.testSetRulesType", "frmImportWizardPolicy.unit_testSetRulesType"},
    {52, "frmLoadDBWizard(1897) testfrmLoadDBWizard", "frmLoadDBWizard.testfrmLoadDBWizard", "frmLoadDBWizard.unit_testfrmLoadDBWizard"},
    {53, "frmLoadDBWizard(2572) testDTPickers_Validate", "frmLoadDBWizard.testDTPickers_Validate", "frmLoadDBWizard.unit_testDTPickers_Validate"},
    {54, "frmLoadDBWizard(2693) testDummyMachine", "frmLoadDBWizard.testDummyMachine", "frmLoadDBWizard.unit_testDummyMachine"},
    {55, "frmLogon(344) testChangeUserPassword", "frmLogon.testChangeUserPassword", "frmLogon.unit_testChangeUserPassword"},
    {56, "frmLogon(400) testLogonDifferntUsers", "frmLogon.testLogonDifferntUsers", "frmLogon.unit_testLogonDifferntUsers"},
    {57, "frmMain(4559) testWindowSates", "frmMain.testWindowSates", "frmMain.unit_testWindowSates"},
    {58, "frmMain(4578) testSSActiveToolBars_ToolClick", "frmMain.testSSActiveToolBars_ToolClick", "frmMain.unit_testSSActiveToolBars_ToolClick"},
    {59, "frmMain(4596) testSetExportSchedule", "frmMain.testSetExportSchedule", "frmMain.unit_testSetExportSchedule"},
    {60, "frmMain(4612) testImportLogData", "frmMain.testImportLogData", "frmMain.unit_testImportLogData"},
    {61, "frmMain(4629) testToolbarConfigLoading", "frmMain.testToolbarConfigLoading", "frmMain.unit_testToolbarConfigLoading"},
    {62, "frmMain(4650) testStoreFormSettings", "frmMain.testStoreFormSettings", "frmMain.unit_testStoreFormSettings"},
    {63, "frmMDIAuditSystem(8195) testAddUserInfoSourceWizard", "frmMDIAuditSystem.testAddUserInfoSourceWizard", "frmMDIAuditSystem.unit_testAddUserInfoSourceWizard"},
    {64, "frmMDIAuditSystem(8228) testDelEventSourceWizard", "frmMDIAuditSystem.testDelEventSourceWizard", "frmMDIAuditSystem.unit_testDelEventSourceWizard"},
    {65, "frmMDIAuditSystem(8287) testDelEventSourceWizardWithRTA", "frmMDIAuditSystem.testDelEventSourceWizardWithRTA", "frmMDIAuditSystem.unit_testDelEventSourceWizardWithRTA"},
    {66, "frmMDIAuditSystem(8337) testDelEventSourceWizardForAllEventSources", "frmMDIAuditSystem.testDelEventSourceWizardForAllEventSources", "frmMDIAuditSystem.unit_testDelEventSourceWizardForAllEventSources"},
    {67, "frmMDIAuditSystem(8387) testAddEventSourceWizardGetSelectedValue", "frmMDIAuditSystem.testAddEventSourceWizardGetSelectedValue", "frmMDIAuditSystem.unit_testAddEventSourceWizardGetSelectedValue"},
    {68, "frmMDIAuditSystem(8424) testAddEventSourceWizardFillEvtSrcTypes", "frmMDIAuditSystem.testAddEventSourceWizardFillEvtSrcTypes", "frmMDIAuditSystem.unit_testAddEventSourceWizardFillEvtSrcTypes"},
    {69, "frmMDIAuditSystem(8531) testAddEventSourceWizard", "frmMDIAuditSystem.testAddEventSourceWizard", "frmMDIAuditSystem.unit_testAddEventSourceWizard"},
    {70, "frmMDIAuditSystem(8949) testAddRealTimeAlertSource", "frmMDIAuditSystem.testAddRealTimeAlertSource", "frmMDIAuditSystem.unit_testAddRealTimeAlertSource"},
    {71, "frmMDIAuditSystem(9011) testPlatformProperties", "frmMDIAuditSystem.testPlatformProperties", "frmMDIAuditSystem.unit_testPlatformProperties"},
    {72, "frmMDIAuditSystem(9048) testMoveToRootMachineView", "frmMDIAuditSystem.testMoveToRootMachineView", "frmMDIAuditSystem.unit_testMoveToRootMachineView"},
    {73, "frmMDIAuditSystem(9083) testMoveToRootEventSourceView", "frmMDIAuditSystem.testMoveToRootEventSourceView", "frmMDIAuditSystem.unit_testMoveToRootEventSourceView"},
    {74, "frmMDIAuditSystem(9118) testRemoveMachineSelect", "frmMDIAuditSystem.testRemoveMachineSelect", "frmMDIAuditSystem.unit_testRemoveMachineSelect"},
    {75, "frmMDIAuditSystem(9160) testDeleteSysAgent", "frmMDIAuditSystem.testDeleteSysAgent", "frmMDIAuditSystem.unit_testDeleteSysAgent"},
    {76, "frmMDIAuditSystem(9210) testRemoveRemoteEvtSourceFromDB", "frmMDIAuditSystem.testRemoveRemoteEvtSourceFromDB", "frmMDIAuditSystem.unit_testRemoveRemoteEvtSourceFromDB"},
    {77, "frmMDIAuditSystem(9257) testRemoveRemoteEvtSourceFromDB_menuselection", "frmMDIAuditSystem.testRemoveRemoteEvtSourceFromDB_menuselection", "frmMDIAuditSystem.unit_testRemoveRemoteEvtSourceFromDB_menuselection"},
    {78, "frmMDIAuditSystem(9297) testRemoteEvtSource_MachineGroupDeactive_MV", "frmMDIAuditSystem.testRemoteEvtSource_MachineGroupDeactive_MV", "frmMDIAuditSystem.unit_testRemoteEvtSource_MachineGroupDeactive_MV"},
    {79, "frmMDIAuditSystem(9351) testRemoteEvtSource_MachineGroupDeactive_EV", "frmMDIAuditSystem.testRemoteEvtSource_MachineGroupDeactive_EV", "frmMDIAuditSystem.unit_testRemoteEvtSource_MachineGroupDeactive_EV"},
    {80, "frmMDIAuditSystem(9405) testDBProperties", "frmMDIAuditSystem.testDBProperties", "frmMDIAuditSystem.unit_testDBProperties"},
    {81, "frmMDIAuditSystem(9445) testGridViewColumnChange", "frmMDIAuditSystem.testGridViewColumnChange", "frmMDIAuditSystem.unit_testGridViewColumnChange"},
    {82, "frmMDIAuditSystem(9490) testGridViewDatabaseMouseDown", "frmMDIAuditSystem.testGridViewDatabaseMouseDown", "frmMDIAuditSystem.unit_testGridViewDatabaseMouseDown"},
    {83, "frmMDIAuditSystem(9526) testGridViewMachineMouseDown", "frmMDIAuditSystem.testGridViewMachineMouseDown", "frmMDIAuditSystem.unit_testGridViewMachineMouseDown"},
    {84, "frmMDIAuditSystem(9566) testGridViewEventSourceMouseDown", "frmMDIAuditSystem.testGridViewEventSourceMouseDown", "frmMDIAuditSystem.unit_testGridViewEventSourceMouseDown"},
    {85, "frmMDIAuditSystem(9608) testIsMoreFrequent", "frmMDIAuditSystem.testIsMoreFrequent", "frmMDIAuditSystem.unit_testIsMoreFrequent"},
    {86, "frmMDIAuditSystem(9673) testGridViews_BeforeSortDatabaseView", "frmMDIAuditSystem.testGridViews_BeforeSortDatabaseView", "frmMDIAuditSystem.unit_testGridViews_BeforeSortDatabaseView"},
    {87, "frmMDIAuditSystem(9716) testGridViews_BeforeSortEventSourceView", "frmMDIAuditSystem.testGridViews_BeforeSortEventSourceView", "frmMDIAuditSystem.unit_testGridViews_BeforeSortEventSourceView"},
    {88, "frmMDIAuditSystem(9739) testGridViews_BeforeSortMachineView", "frmMDIAuditSystem.testGridViews_BeforeSortMachineView", "frmMDIAuditSystem.unit_testGridViews_BeforeSortMachineView"},
    {89, "frmMDIAuditSystem(9763) testLaunchSetSchedule", "frmMDIAuditSystem.testLaunchSetSchedule", "frmMDIAuditSystem.unit_testLaunchSetSchedule"},
    {90, "frmMDIAuditSystem(9864) testDatabaseProcessDataToStr", "frmMDIAuditSystem.testDatabaseProcessDataToStr", "frmMDIAuditSystem.unit_testDatabaseProcessDataToStr"},
    {91, "frmMDIAuditSystem(9888) testGetDatabaseFromActiveRow", "frmMDIAuditSystem.testGetDatabaseFromActiveRow", "frmMDIAuditSystem.unit_testGetDatabaseFromActiveRow"},
    {92, "frmMDIAuditSystem(9922) testDatabaseProcessStrToEnum", "frmMDIAuditSystem.testDatabaseProcessStrToEnum", "frmMDIAuditSystem.unit_testDatabaseProcessStrToEnum"},
    {93, "frmMDIAuditSystem(9933) testRecurrenceDialog", "frmMDIAuditSystem.testRecurrenceDialog", "frmMDIAuditSystem.unit_testRecurrenceDialog"},
    {94, "frmMDIAuditSystem(9982) testAddRemoveEventSourcesToDb", "frmMDIAuditSystem.testAddRemoveEventSourcesToDb", "frmMDIAuditSystem.unit_testAddRemoveEventSourcesToDb"},
    {95, "frmMDIAuditSystem(10016) testExecuteAddRemoveEventSourcesToDb", "frmMDIAuditSystem.testExecuteAddRemoveEventSourcesToDb", "frmMDIAuditSystem.unit_testExecuteAddRemoveEventSourcesToDb"},
    {96, "frmMDIAuditSystem(10058) testExecuteAddRemoveEventSourcesToDb2", "frmMDIAuditSystem.testExecuteAddRemoveEventSourcesToDb2", "frmMDIAuditSystem.unit_testExecuteAddRemoveEventSourcesToDb2"},
    {97, "frmMDIAuditSystem(10101) testAutomaticUpdate", "frmMDIAuditSystem.testAutomaticUpdate", "frmMDIAuditSystem.unit_testAutomaticUpdate"},
    {98, "frmMDIAuditSystem(10149) testAddMachineWizardVerifyMachineType", "frmMDIAuditSystem.testAddMachineWizardVerifyMachineType", "frmMDIAuditSystem.unit_testAddMachineWizardVerifyMachineType"},
    {99, "frmMDIAuditSystem(10180) testAddMachineWizardCheckESList", "frmMDIAuditSystem.testAddMachineWizardCheckESList", "frmMDIAuditSystem.unit_testAddMachineWizardCheckESList"},
    {100, "frmMDIAuditSystem(10200) testAddMachineWizardPOPServer", "frmMDIAuditSystem.testAddMachineWizardPOPServer", "frmMDIAuditSystem.unit_testAddMachineWizardPOPServer"},
    {101, "frmMDIAuditSystem(10222) testAddMachineWizardPOPExisting", "frmMDIAuditSystem.testAddMachineWizardPOPExisting", "frmMDIAuditSystem.unit_testAddMachineWizardPOPExisting"},
    {102, "frmMDIAuditSystem(10244) testAddMachineWizardPOPNew", "frmMDIAuditSystem.testAddMachineWizardPOPNew", "frmMDIAuditSystem.unit_testAddMachineWizardPOPNew"},
    {103, "frmMDIAuditSystem(10266) testAddMachineWizardPOPSelected", "frmMDIAuditSystem.testAddMachineWizardPOPSelected", "frmMDIAuditSystem.unit_testAddMachineWizardPOPSelected"},
    {104, "frmMDIAuditSystem(10289) testSystemCreateGroup", "frmMDIAuditSystem.testSystemCreateGroup", "frmMDIAuditSystem.unit_testSystemCreateGroup"},
    {105, "frmMDIAuditSystem(10339) testDeleteGridRows", "frmMDIAuditSystem.testDeleteGridRows", "frmMDIAuditSystem.unit_testDeleteGridRows"},
    {106, "frmMDIAuditSystem(10462) testRemoveDatabaseRows", "frmMDIAuditSystem.testRemoveDatabaseRows", "frmMDIAuditSystem.unit_testRemoveDatabaseRows"},
    {107, "frmMDIAuditSystem(10542) testDBPropertiesButtonEnabling", "frmMDIAuditSystem.testDBPropertiesButtonEnabling", "frmMDIAuditSystem.unit_testDBPropertiesButtonEnabling"},
    {108, "frmMDIAuditSystem(10625) testGemDbDelete", "frmMDIAuditSystem.testGemDbDelete", "frmMDIAuditSystem.unit_testGemDbDelete"},
    {109, "frmMDIAuditSystem(10676) testAuditAddGemDb", "frmMDIAuditSystem.testAuditAddGemDb", "frmMDIAuditSystem.unit_testAuditAddGemDb"},
    {110, "frmMDIAuditSystem(10706) testGrantGemDBAllUsers", "frmMDIAuditSystem.testGrantGemDBAllUsers", "frmMDIAuditSystem.unit_testGrantGemDBAllUsers"},
    {111, "frmMDIAuditSystem(10752) testRevokeGemDBAllUsers", "frmMDIAuditSystem.testRevokeGemDBAllUsers", "frmMDIAuditSystem.unit_testRevokeGemDBAllUsers"},
    {112, "frmMDIAuditSystem(10798) testScheduleSetNever", "frmMDIAuditSystem.testScheduleSetNever", "frmMDIAuditSystem.unit_testScheduleSetNever"},
    {113, "frmMDIAuditSystem(10852) testAddMachine", "frmMDIAuditSystem.testAddMachine", "frmMDIAuditSystem.unit_testAddMachine"},
    {114, "frmMDIAuditSystem(10979) testDelete", "frmMDIAuditSystem.testDelete", "frmMDIAuditSystem.unit_testDelete"},
    {115, "frmMDIAuditSystem(11315) testAuditLoadNow", "frmMDIAuditSystem.testAuditLoadNow", "frmMDIAuditSystem.unit_testAuditLoadNow"},
    {116, "frmMDIAuditSystem(11379) testAuditUnload", "frmMDIAuditSystem.testAuditUnload", "frmMDIAuditSystem.unit_testAuditUnload"},
    {117, "frmMDIAuditSystem(11426) testAuditAddEventSource", "frmMDIAuditSystem.testAuditAddEventSource", "frmMDIAuditSystem.unit_testAuditAddEventSource"},
    {118, "frmMDIAuditSystem(11472) testSetSchedules", "frmMDIAuditSystem.testSetSchedules", "frmMDIAuditSystem.unit_testSetSchedules"},
    {119, "frmMDIAuditSystem(11588) testProperties", "frmMDIAuditSystem.testProperties", "frmMDIAuditSystem.unit_testProperties"},
    {120, "frmMDIAuditSystem(11615) testSystemRenameGroup", "frmMDIAuditSystem.testSystemRenameGroup", "frmMDIAuditSystem.unit_testSystemRenameGroup"},
    {121, "frmMDIAuditSystem(11663) testToggleTimer", "frmMDIAuditSystem.testToggleTimer", "frmMDIAuditSystem.unit_testToggleTimer"},
    {122, "frmMDIAuditSystem(11681) testViewRefresh", "frmMDIAuditSystem.testViewRefresh", "frmMDIAuditSystem.unit_testViewRefresh"},
    {123, "frmMDIAuditSystem(11697) testAuditDeleteEventSource", "frmMDIAuditSystem.testAuditDeleteEventSource", "frmMDIAuditSystem.unit_testAuditDeleteEventSource"},
    {124, "frmMDIAuditSystem(11784) testAuditRemoveEventSource", "frmMDIAuditSystem.testAuditRemoveEventSource", "frmMDIAuditSystem.unit_testAuditRemoveEventSource"},
    {125, "frmMDIAuditSystem(11840) testAddEventSource", "frmMDIAuditSystem.testAddEventSource", "frmMDIAuditSystem.unit_testAddEventSource"},
    {126, "frmMDIAuditSystem(11896) testAddAlertSource", "frmMDIAuditSystem.testAddAlertSource", "frmMDIAuditSystem.unit_testAddAlertSource"},
    {127, "frmMDIAuditSystem(11975) testAddPolicySource", "frmMDIAuditSystem.testAddPolicySource", "frmMDIAuditSystem.unit_testAddPolicySource"},
    {128, "frmMDIAuditSystem(12049) testEvenSrcNameChange", "frmMDIAuditSystem.testEvenSrcNameChange", "frmMDIAuditSystem.unit_testEvenSrcNameChange"},
    {129, "frmMDIAuditSystem(12126) testAuditProfileAutoUpdate", "frmMDIAuditSystem.testAuditProfileAutoUpdate", "frmMDIAuditSystem.unit_testAuditProfileAutoUpdate"},
    {131, "frmMDIAuditSystem(12186) testGridViewBeforeEdit", "frmMDIAuditSystem.testGridViewBeforeEdit", "frmMDIAuditSystem.unit_testGridViewBeforeEdit"},
    {132, "frmMDIAuditSystem(12249) testMoveToGroup", "frmMDIAuditSystem.testMoveToGroup", "frmMDIAuditSystem.unit_testMoveToGroup"},
    {133, "frmMDIAuditSystem(12318) testGetMachinePropertiesByID", "frmMDIAuditSystem.testGetMachinePropertiesByID", "frmMDIAuditSystem.unit_testGetMachinePropertiesByID"},
    {134, "frmMDIAuditSystem(12338) testUndoRTADBDefinition", "frmMDIAuditSystem.testUndoRTADBDefinition", "frmMDIAuditSystem.unit_testUndoRTADBDefinition"},
    {135, "frmMDIAuditSystem(12358) testMenuState", "frmMDIAuditSystem.testMenuState", "frmMDIAuditSystem.unit_testMenuState"},
    {136, "frmMDIAuditSystem(12453) testContextToolbarState", "frmMDIAuditSystem.testContextToolbarState", "frmMDIAuditSystem.unit_testContextToolbarState"},
    {137, "frmMDIAuditSystem(12570) testDelMachineGroup", "frmMDIAuditSystem.testDelMachineGroup", "frmMDIAuditSystem.unit_testDelMachineGroup"},
    {138, "frmMDIAuditSystem(12592) testDelGEMDB", "frmMDIAuditSystem.testDelGEMDB", "frmMDIAuditSystem.unit_testDelGEMDB"},
    {139, "frmMDIAuditSystem(12614) testReconnectAndEvent", "frmMDIAuditSystem.testReconnectAndEvent", "frmMDIAuditSystem.unit_testReconnectAndEvent"},
    {140, "frmMDIAuditSystem(12693) testSetESProperty", "frmMDIAuditSystem.testSetESProperty", "frmMDIAuditSystem.unit_testSetESProperty"},
    {141, "frmMDIAuditSystem(12732) testRemoveEventSource", "frmMDIAuditSystem.testRemoveEventSource", "frmMDIAuditSystem.unit_testRemoveEventSource"},
    {142, "frmMDIAuditSystem(12792) testEraseUserInfoEventSource", "frmMDIAuditSystem.testEraseUserInfoEventSource", "frmMDIAuditSystem.unit_testEraseUserInfoEventSource"},
    {143, "frmMDIAuditSystem(12836) testDeleteGridRowsWithUpdate", "frmMDIAuditSystem.testDeleteGridRowsWithUpdate", "frmMDIAuditSystem.unit_testDeleteGridRowsWithUpdate"},
    {144, "frmMDIAuditSystem(12992) testRemoveEventSourceDB", "frmMDIAuditSystem.testRemoveEventSourceDB", "frmMDIAuditSystem.unit_testRemoveEventSourceDB"},
    {145, "frmMDIAuditSystem(13035) testLastCollectColumn", "frmMDIAuditSystem.testLastCollectColumn", "frmMDIAuditSystem.unit_testLastCollectColumn"},
    {146, "frmMDIAuditSystem(13114) testEditEventSourceF2", "frmMDIAuditSystem.testEditEventSourceF2", "frmMDIAuditSystem.unit_testEditEventSourceF2"},
    {147, "frmMDIAuditSystem(13145) testKeepEventSource", "frmMDIAuditSystem.testKeepEventSource", "frmMDIAuditSystem.unit_testKeepEventSource"},
    {148, "frmMDIAuditSystem(13191) testRmRemoteEvent", "frmMDIAuditSystem.testRmRemoteEvent", "frmMDIAuditSystem.unit_testRmRemoteEvent"},
    {149, "frmMDIAuditSystem(13224) testDelEventMSGFrame", "frmMDIAuditSystem.testDelEventMSGFrame", "frmMDIAuditSystem.unit_testDelEventMSGFrame"},
    {150, "frmMDIAuditSystem(13258) testConsoleDeleteSelf", "frmMDIAuditSystem.testConsoleDeleteSelf", "frmMDIAuditSystem.unit_testConsoleDeleteSelf"},
    {151, "frmMDIAuditSystem(13296) testDeleteGEMDBWizard", "frmMDIAuditSystem.testDeleteGEMDBWizard", "frmMDIAuditSystem.unit_testDeleteGEMDBWizard"},
    {152, "frmMDIAuditSystem(13337) testDeleteGEMDBWizardCancel", "frmMDIAuditSystem.testDeleteGEMDBWizardCancel", "frmMDIAuditSystem.unit_testDeleteGEMDBWizardCancel"},
    {153, "frmMDIAuditSystem(13378) testDeleteGEMDBWizardErr", "frmMDIAuditSystem.testDeleteGEMDBWizardErr", "frmMDIAuditSystem.unit_testDeleteGEMDBWizardErr"},
    {154, "frmMDIAuditSystem(13419) testTestIPandPort", "frmMDIAuditSystem.testTestIPandPort", "frmMDIAuditSystem.unit_testTestIPandPort"},
    {155, "frmMDIGroupingPolicy(3659) testfrmMDIGroupingPolicy", "frmMDIGroupingPolicy.testfrmMDIGroupingPolicy", "frmMDIGroupingPolicy.unit_testfrmMDIGroupingPolicy"},
    {156, "frmMDIGroupingPolicy(3722) testPolicyViewRefresh", "frmMDIGroupingPolicy.testPolicyViewRefresh", "frmMDIGroupingPolicy.unit_testPolicyViewRefresh"},
    {157, "frmMDIGroupingPolicy(3881) testImportPolicyWizardFile", "frmMDIGroupingPolicy.testImportPolicyWizardFile", "frmMDIGroupingPolicy.unit_testImportPolicyWizardFile"},
    {158, "frmMDIGroupingPolicy(4110) testPolicyViewHiddenRules", "frmMDIGroupingPolicy.testPolicyViewHiddenRules", "frmMDIGroupingPolicy.unit_testPolicyViewHiddenRules"},
    {159, "frmMDIGroupingPolicy(4148) importPolicyCheck", "frmMDIGroupingPolicy.importPolicyCheck", "frmMDIGroupingPolicy.unit_importPolicyCheck"},
    {160, "frmMDIMailExcerpts(1271) testfrmMDIMailExcerpts_Warning", "frmMDIMailExcerpts.testfrmMDIMailExcerpts_Warning", "frmMDIMailExcerpts.unit_testfrmMDIMailExcerpts_Warning"},
    {161, "frmMDIMailExcerpts(1311) testfrmMDIMailExcerpts", "frmMDIMailExcerpts.testfrmMDIMailExcerpts", "frmMDIMailExcerpts.unit_testfrmMDIMailExcerpts"},
    {162, "frmMDIPolicyExplorer(834) testfrmMIDIPolicyExplorer", "frmMDIPolicyExplorer.testfrmMIDIPolicyExplorer", "frmMDIPolicyExplorer.unit_testfrmMIDIPolicyExplorer"},
    {163, "frmMDIPolicyExplorer(864) testIsAllowedPolicyName", "frmMDIPolicyExplorer.testIsAllowedPolicyName", "frmMDIPolicyExplorer.unit_testIsAllowedPolicyName"},
    {164, "frmMDIPolicyExplorer(881) testDuplicatePolicy", "frmMDIPolicyExplorer.testDuplicatePolicy", "frmMDIPolicyExplorer.unit_testDuplicatePolicy"},
    {165, "frmMDIPolicyExplorer(1009) testDuplicatePolicySecond", "frmMDIPolicyExplorer.testDuplicatePolicySecond", "frmMDIPolicyExplorer.unit_testDuplicatePolicySecond"},
    {166, "frmMDIPolicyExplorer(1110) testEditRequirement", "frmMDIPolicyExplorer.testEditRequirement", "frmMDIPolicyExplorer.unit_testEditRequirement"},
    {167, "frmMDIPolicyExplorer(1247) testPolTrailSpace", "frmMDIPolicyExplorer.testPolTrailSpace", "frmMDIPolicyExplorer.unit_testPolTrailSpace"},
    {168, "frmMDIPolicyExplorer(1289) testEditPolicyGroup", "frmMDIPolicyExplorer.testEditPolicyGroup", "frmMDIPolicyExplorer.unit_testEditPolicyGroup"},
    {169, "frmMDIRealTimeAlert(951) testSortColumn", "frmMDIRealTimeAlert.testSortColumn", "frmMDIRealTimeAlert.unit_testSortColumn"},
    {170, "frmMDIUserManagement(1017) testUpdateEnable", "frmMDIUserManagement.testUpdateEnable", "frmMDIUserManagement.unit_testUpdateEnable"},
    {171, "frmMDIUserManagement(1041) testUsrManagementOpen", "frmMDIUserManagement.testUsrManagementOpen", "frmMDIUserManagement.unit_testUsrManagementOpen"},
    {172, "frmOptions(462) testLogonTimeout", "frmOptions.testLogonTimeout", "frmOptions.unit_testLogonTimeout"},
    {173, "frmPlatformProperties(1494) testAdministratorCredentials", "frmPlatformProperties.testAdministratorCredentials", "frmPlatformProperties.unit_testAdministratorCredentials"},
    {174, "frmPlatformProperties(1524) testScheduleInitialization", "frmPlatformProperties.testScheduleInitialization", "frmPlatformProperties.unit_testScheduleInitialization"},
    {175, "frmRecurrence(1723) testSetOptionToBorderTitle", "frmRecurrence.testSetOptionToBorderTitle", "frmRecurrence.unit_testSetOptionToBorderTitle"},
    {176, "frmSelectAutoPolicy(267) testSelectAutoPolicy", "frmSelectAutoPolicy.testSelectAutoPolicy", "frmSelectAutoPolicy.unit_testSelectAutoPolicy"},
    {177, "frmSetSchedules(397) testSaveLoadScheduleFail", "frmSetSchedules.testSaveLoadScheduleFail", "frmSetSchedules.unit_testSaveLoadScheduleFail"},
    {178, "frmSetSchedules(417) testCommandEnabled", "frmSetSchedules.testCommandEnabled", "frmSetSchedules.unit_testCommandEnabled"},
    {179, "frmUserAdd(228) testAddUser", "frmUserAdd.testAddUser", "frmUserAdd.unit_testAddUser"},
    {180, "frmUserPassword(328) testfrmUserPassword", "frmUserPassword.testfrmUserPassword", "frmUserPassword.unit_testfrmUserPassword"},
}};
// clang-format on

// The entry of a test number, or nullptr when the catalogue has none.
constexpr const CatalogueEntry* FindEntry(int number) {
    // Scans the rows instead of indexing with number - 1, because the missing 130 would make an
    // index wrong from there on: index 130 holds test 132, and index 179 for test 180 would lie
    // past the end. The loop variable has to be a reference; the address of a copy would dangle
    // after the return. Each e.number is widened to int for the comparison, so an argument outside
    // the 16-bit range simply matches nothing and does not wrap round to a valid number. If two
    // rows shared a number, the first would win.
    for (const auto& e : kCatalogue)
        if (e.number == number) return &e;
    // Reached for 130, for zero and negative numbers and for anything above 180, so callers have
    // to test the result before using it. NumberBetween in the automation server relies on this to
    // turn requests such as "Test130" away. A pointer that is not null refers into the constant
    // array itself, so it stays valid for the whole run and must not be freed.
    return nullptr;
}

// Never defined: a registration naming a procedure the catalogue does not hold
// reaches this call while the compiler evaluates CatalogueNumber, and fails to compile.
void procedure_is_not_in_the_selftest_catalogue();

// The test number of a catalogued procedure ("frmMain.unit_testWindowSates"), at compile time.
consteval int CatalogueNumber(std::string_view procedure) {
    // Compares whole strings, letter case included, so a name that merely begins like another is
    // not mistaken for it: "frmMDIAuditSystem.unit_testDelete" gives 114, although row 75,
    // "frmMDIAuditSystem.unit_testDeleteSysAgent", comes earlier and starts the same way.
    // "frmMain.unit_testWindowSates" gives 57, with the spelling exactly as in the table. Being
    // consteval, the function needs an argument known at compile time, and the search costs
    // nothing at run time; for a number that arrives at run time, use FindEntry.
    for (const auto& e : kCatalogue)
        if (e.procedure == procedure) return e.number;
    // Only reached when no row matched. The called function is not constexpr, so the evaluation
    // stops being a constant expression and the compiler rejects the registration, usually showing
    // this function's name in its message. "frmMain.testWindowSates" ends here, because that is
    // the name of test 57 and its procedure has "unit_" in it. The declaration must stay without
    // constexpr and the call must stay in this path; otherwise a misspelt procedure would compile
    // and be given number 0.
    procedure_is_not_in_the_selftest_catalogue();
    // No successful evaluation gets this far, so callers never see 0 as a result. The statement
    // just gives this path a return value, since the compiler does not know that the call above
    // cannot come back.
    return 0;
}

}  // namespace selftest
