#pragma once

// What every fuzz target shares: the application object the readers need (offscreen, headless,
// so that no box waits for a user), and a file of the input's bytes for the readers that take
// a path. The targets are built for libFuzzer in the fuzz build and, in every other build, for
// the replay driver that runs their corpus as a test.

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

namespace fuzzsupport {

// Makes the application once (QApplication: the message boxes of the business code need it).
void init();
// Writes the input to a file of the run's temporary folder named `name` and returns its path.
QString writeInput(const uint8_t *data, size_t size, const QString &name);
// The run's temporary folder, with its final "/".
QString folder();
// A program path that does not exist: given as the office program, a binary document is refused
// as where LibreOffice is not installed, so that no input starts another program (a converter
// hanging on a crafted file would end the run as a fault that is not the reader's).
QString missingProgram();

} // namespace fuzzsupport
