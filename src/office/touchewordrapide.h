#pragma once

namespace office {

// The quick-save key of the word processor's documents: nothing is sent. The word processor
// is a program of its own here, keystrokes go only to the program's own widgets, and the key
// it stood for (F10) would save the window's record unasked. Kept for the callers that name it
// after opening a document.
void Touche_Word_Rapide();

} // namespace office
