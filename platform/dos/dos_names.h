// DOS names of host entries: the 8.3 rules, the device names, and the
// stable aliases given to host names that are not plain unique 8.3 names.
#pragma once

#include <string>
#include <string_view>

namespace dos {

enum class Device { None, Nul, Con, Prn, Aux, Com1, Com2, Com3, Com4, Lpt1, Lpt2, Lpt3 };

// The DOS device a name stands for: NUL, CON, PRN, AUX, COM1-COM4, LPT1-LPT3,
// with or without an extension, in any case.
Device DeviceOfName(std::string_view name);

// True for a character DOS allows in a file name: A-Z, 0-9 and
// ! # $ % & ' ( ) - @ ^ _ ` { } ~ (lower-case letters count, as DOS upper-cases).
bool IsDosNameChar(unsigned char c);

// The shape of an alias: up to two letters or digits, '~', five code
// characters, and an optional extension of one to three name characters.
bool HasAliasShape(std::string_view upperName);

// True when a host name may be seen under its own upper-cased name: a valid
// 8.3 name, not a device, not beginning with '-', not shaped like an alias.
bool IsPlainName(std::string_view hostName);

// True for a plain name without lower-case letters. Such a name is its own
// DOS name whatever else its directory holds: of its case twins it sorts
// first, and plain names are given out before aliases.
bool IsOwnDosName(std::string_view hostName);

// The alias of a host name for the given attempt (0 first; a collision in
// one directory moves the later name on to attempt 1, 2, ...). It depends on
// the host name alone.
std::string AliasOf(std::string_view hostName, unsigned attempt);

// The DOS name a host name gets when nothing in its directory competes:
// its upper-cased name when plain, else its first alias.
std::string NaturalDosName(std::string_view hostName);

}  // namespace dos
