#pragma once

#include <QtCore/QString>

// Control ids of the nameplate form (the controls that every host of the form carries) and of
// the nameplate dialog around it.
namespace nameplate_id {

inline constexpr int kTestDateText = 1057;
inline constexpr int kTestDateField = 1059;
inline constexpr int kCompany = 1064;
inline constexpr int kObject = 1041;
inline constexpr int kLocation = 1042;
inline constexpr int kManufacturer = 1078;
inline constexpr int kYear = 1044;
inline constexpr int kSerialNumber = 1008;
inline constexpr int kWindingConfig = 1050;
inline constexpr int kVoltage1 = 1045;
inline constexpr int kVoltage2 = 1046;
inline constexpr int kVoltage3 = 1047;
inline constexpr int kPower1 = 1051;
inline constexpr int kPower2 = 1052;
inline constexpr int kPower3 = 1053;
inline constexpr int kUnitKva = 1055;
inline constexpr int kUnitMva = 1054;
inline constexpr int kImpedance = 1056;
inline constexpr int kShellCore = 1060;
inline constexpr int kCooling = 1082;
inline constexpr int kNltcPos = 1010;
inline constexpr int kExtremeRisePos = 1496;
inline constexpr int kRegWndOut = 1497;
inline constexpr int kAmbientTemp = 1043;
inline constexpr int kHumidity = 1088;
inline constexpr int kTopOilTemp = 1058;
inline constexpr int kWeather = 1090;
inline constexpr int kTester = 1463;
inline constexpr int kNotes = 1062;
inline constexpr int kReason = 1061;
inline constexpr int kLtcPos = 1011;
inline constexpr int kPhaseOne = 1048;
inline constexpr int kPhaseThree = 1049;

inline constexpr int kTitle = 1465;

// Labels.
inline constexpr int kTestDateLabel = 1073;
inline constexpr int kCompanyLabel = 1063;
inline constexpr int kObjectLabel = 1065;
inline constexpr int kLocationLabel = 1066;
inline constexpr int kManufacturerLabel = 1067;
inline constexpr int kYearLabel = 1068;
inline constexpr int kSerialNumberLabel = 1012;
inline constexpr int kWindingConfigLabel = 1070;
inline constexpr int kVoltageLabel = 1069;
inline constexpr int kPowerLabel = 1071;
inline constexpr int kImpedanceLabel = 1072;
inline constexpr int kShellCoreLabel = 1081;
inline constexpr int kCoolingLabel = 1083;
inline constexpr int kNltcPosLabel = 1014;
inline constexpr int kExtremeRisePosLabel = 1020;
inline constexpr int kRegWndOutLabel = 1021;
inline constexpr int kAmbientTempLabel = 1074;
inline constexpr int kHumidityLabel = 1089;
inline constexpr int kTopOilTempLabel = 1080;
inline constexpr int kWeatherLabel = 1091;
inline constexpr int kTesterLabel = 1075;
inline constexpr int kNotesLabel = 1077;
inline constexpr int kDetcHeading = 1018;
inline constexpr int kOltcHeading = 1019;

// Separators between the groups of rows.
inline constexpr int kSeparatorTop = 1017;
inline constexpr int kSeparatorRatings = 1016;
inline constexpr int kSeparatorTaps = 1022;
inline constexpr int kSeparatorNotes = 1177;

// The dialog's own controls.
inline constexpr int kSaveAndClose = 1085;
inline constexpr int kCancel = 1084;
inline constexpr int kButtonSeparator = 1024;
inline constexpr int kHiddenItem = 1040;

} // namespace nameplate_id

// The key of a nameplate entry shown in a single field, with that field's id.
struct NameplateField
{
    const char* key;
    int controlId;
};

// The field of a key that a single field shows (keys compared case-sensitively); 0 for keys with
// another place ("TestDate", "Phase", the power and notes keys) and for keys the form does not know.
int NameplateFieldOf(const QString& key);
