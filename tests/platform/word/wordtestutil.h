#pragma once

#include "docxbuilder.h"
#include "testsupport.h"

#include "word/application.h"
#include "word/libreoffice.h"
#include "word/worderror.h"

#include <QStandardPaths>

#include <ostream>

// Readable failure messages for texts.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace wordtest {

// The bookmark-filling sequence of the document forms: select, type over, extend back over
// the typed text, mark it again.
inline void fill(word::Document &doc, const QString &name, const QString &value)
{
    doc.bookmarks().select(name);
    word::Selection &s = doc.selection();
    s.typeText(value);
    s.moveLeft(word::Unit::Character, int(value.size()), word::Movement::Extend);
    doc.bookmarks().add(name, s.range());
}

inline bool haveProgram(const QString &name)
{
    return !QStandardPaths::findExecutable(name).isEmpty();
}

} // namespace wordtest

// Skips (with the reason) when LibreOffice or pdftotext is missing, except under CI.
#define REQUIRE_PROGRAM(available, what)                                                                     \
    do {                                                                                                     \
        if (!(available)) {                                                                                  \
            if (testsupport::inCi())                                                                         \
                FAIL() << what << " is not installed under CI";                                              \
            GTEST_SKIP() << what << " is not installed (scripts/install-deps.sh installs it)";               \
        }                                                                                                    \
    } while (0)
