#pragma once

#include <QtCore/QStringList>

namespace testing_kit {

// The plug-ins the program ships: the names the files of the program folder's "ZmPlugins" give
// themselves, each read through the host's own loader.
QStringList ShippedPluginNames();

// Chooses which shipped plug-ins the program starts, as the plug-ins dialog stores a user's choice
// (in the session document of the application-data folder set up now, which is read before the
// user's and the shipped documents): "Plugins"/<name> is "true" for each wanted one and "false"
// for every other. False, and nothing chosen, when a wanted plug-in is not shipped.
bool SelectShippedPlugins(const QStringList& wanted);

} // namespace testing_kit
