#pragma once
// A support printout of the save store: every record deciphered to its JSON, one per line, so
// a player's saves can be read without a debugger. The pass phrase itself is never printed.
#include "platform/services/SettingsStore.h"

#include <iosfwd>

namespace ZP::DataStorage {

// Writes "key<TAB>text" for every stored key, sorted by key: the deciphered JSON of a record,
// the value as it stands for keys stored in plain text (the language, legacy markers), and
// "(unreadable)" for a value that does not decipher with the game's pass phrase (kept copies,
// legacy values keyed to a device). Line breaks and tabs inside a text are written as \n, \r
// and \t. Returns 0; a count of the unreadable values goes to `err`.
int PrintStoredRecords(Engine::SettingsStore& store, std::ostream& out, std::ostream& err);

} // namespace ZP::DataStorage
