#pragma once

#include <QtCore/QString>

#include <memory>
#include <vector>

// Graph views: a view is a named stack of graphs, each showing the curves of one graph type,
// kept as a small XML file "<name>.view" (root "ZemicoreView") in the folder StandardViews or
// CustomViews of the application-data folder.

// One graph of a view. The texts are those of the file; the four defaults are only fallbacks
// for the axis presets.
struct tagGRAPH_TYPE
{
    QString description;
    QString minimum;
    QString maximum;
    // "1" for a "Log" value axis, "0" for "Lin", empty when the file says neither.
    QString logarithmic;
    // "1" for "Yes", "0" for "No", empty otherwise.
    QString autoScale;
    int type = 0;
};

// One view. The record owns its graphs.
struct tagVIEW_SETTINGS
{
    // Full path of the view file, spelled as on disk; empty for a view never written.
    QString file;
    // The identifier of the tab that shows the view; empty while it has none.
    QString tabIdent;
    QString name;
    QString description;
    // The "ShortcutKey" of the file: shown in the tab caption, never registered as a key.
    QString modifier;
    QString key;
    // Frequency-axis defaults for the preset reader; nothing fills them from a file.
    QString xMinimum;
    QString xMaximum;
    QString xLog;
    QString xAuto;
    bool shown = false;
    bool standard = false;
    bool fromFile = false;
    std::vector<std::unique_ptr<tagGRAPH_TYPE>> graphs;
};

// The configuration keys of a view file. Only keys are lower-cased: the file itself is opened as
// it is spelled on disk.
struct ViewKeys
{
    // Section of the visibility entry: "StandardView" or "CustomView".
    QString visibilitySection;
    // The file name lower-cased, each blank as "_"; value "1" hides the view.
    QString visibilityKey;
    // The file name lower-cased and cut before its first ".view", then "_standard" or
    // "_custom", with blanks, "/", "<" and ">" as "_": the start of the axis-preset keys.
    QString presetPrefix;
};

// The one place that derives the keys of a view file (path or bare file name).
ViewKeys MakeViewKeys(const QString& path, bool standard);

// The folder of the application data that holds the standard or the custom views.
QString ViewFolderPath(const QString& folderName);
inline constexpr char kStandardViewsFolder[] = "StandardViews";
inline constexpr char kCustomViewsFolder[] = "CustomViews";

// Parses one view file; null when it cannot be read as a view (not XML, another root, a version
// above 1 only, no or an empty "Name").
std::unique_ptr<tagVIEW_SETTINGS> ReadViewFile(const QString& path, bool custom);

// Writes the view to its file, first giving a view without a file the next free
// "CustomViews/View<n>.view". The old file stays as it was until the new one is complete; on
// failure the user is told "Could not write to file <path>." and the answer is false.
bool WriteViewFile(tagVIEW_SETTINGS& view);

// The path of the first "View<n>.view", n from 1, that does not exist in the custom views folder
// (which is created).
QString NextCustomViewPath();
