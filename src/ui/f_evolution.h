#pragma once

#include "core/routing.h"

#include <QDialog>
#include <QVariant>
#include <memory>
#include <optional>

class QFrame;
class QPlainTextEdit;

namespace db {
class Database;
class Recordset;
} // namespace db

namespace forms {
class RecordControl;
}

namespace ui {

// The revision database's setting and path (core, where the structure upgrade reads it too).
using core::cheminBaseEvolution;
using core::cleBaseEvolution;

// The history text of the revisions read from the current row of `revisions` (NUMAPPLI,
// REVISION, DATE, DETAIL, newest revision first) to its end: for each new revision a header
// between two lines of 72 "-", "Révision <n>", a tab and "(dd/mm/yyyy)"; for every row its
// detail without surrounding blanks and an empty line. Lines end with CR LF. Leaves the record
// set at its end.
QString texteEvolution(db::Recordset &revisions);

// The revision history of a module of the family, read only. The module is the program's
// command tail without its "/" characters (VOLSKAR /4 shows module 4), or Code_Appli without
// one. The history is built at the first activation; later ones add nothing.
class F_EVOLUTION : public QDialog
{
    Q_OBJECT

public:
    explicit F_EVOLUTION(QWidget *parent = nullptr);
    ~F_EVOLUTION() override;

    // The text of a path up to and including its last "\", "/" or ":".
    static QString Repert_Pere(const QString &path);

    // The module number as the window took it (a text from the command tail, or Code_Appli).
    QVariant moduleNumber() const { return m_module; }

    // Titles the window after the module and appends the revisions not shown yet.
    void Form_Activate();

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void Form_Load();

    QPlainTextEdit *m_text;
    QFrame *m_choix;
    forms::RecordControl *m_evolution;
    forms::RecordControl *m_modules;
    std::unique_ptr<db::Database> m_base;
    QVariant m_module;
    std::optional<qint64> m_numero; // the module number, when it is a number
};

} // namespace ui
