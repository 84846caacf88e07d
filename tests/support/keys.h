#pragma once
// Key words for scripted keys, from the table the front ends type with, so a test presses
// what a real keyboard gives: scan code high, character low.

#include "frontends/common/key_words.h"

namespace doralu::testing {

using frontends::AltLetterKeyWord;
using frontends::FunctionKeyWord;
using frontends::kKeyBackspace;
using frontends::kKeyDel;
using frontends::kKeyDown;
using frontends::kKeyEnd;
using frontends::kKeyEnter;
using frontends::kKeyEsc;
using frontends::kKeyHome;
using frontends::kKeyLeft;
using frontends::kKeyPgDn;
using frontends::kKeyPgUp;
using frontends::kKeyRight;
using frontends::kKeySpace;
using frontends::kKeyTab;
using frontends::kKeyUp;
using frontends::PrintableKeyWord;

}  // namespace doralu::testing
