#pragma once

// The import library's messages: the main window's import command and the registration of
// importers that other libraries offer.
namespace message {

inline constexpr char kZemiImport[] = "ZEMI_Import"; // none, from the main window's import commands
inline constexpr char kZemiRegisterImport[] = "ZEMI_RegisterImport"; // IBaseImport*, appended to the import list
inline constexpr char kZemiUnregisterImport[] = "ZEMI_UnregisterImport"; // IBaseImport*, removed, not destroyed

} // namespace message
