#pragma once

#include "modal.h"
#include "familyfixture.h"

#include "forms/form.h"

#include <QApplication>
#include <QPageLayout>
#include <QTimer>
#include <functional>

class QPushButton;
namespace forms {
class PictureBox;
class TextBox;
} // namespace forms

// A demo family with its databases open and no macro in TMACRO, the prints of the active window
// going to numbered PDF files of its own folder.
class MacroFamily : public Family
{
public:
    MacroFamily();
    ~MacroFamily();

    void addMacro(const QString &nom, const QString &form, const QString &detail);
    int macroCount();

    // A print of the replay: its PDF file, what the work window's fields held when it was made,
    // and the orientation the printer was left in.
    struct Print {
        QString pdf;
        QStringList fields;
        QPageLayout::Orientation leftIn = QPageLayout::Portrait;
    };
    // Prints go to PDF files (on printers made in portrait); `fields` says what to note at each.
    void printToPdf(std::function<QStringList()> fields);
    const QList<Print> &prints() const { return *m_prints; }

private:
    std::shared_ptr<QList<Print>> m_prints = std::make_shared<QList<Print>>();
};

// A work window as the business windows are built: two fields, two buttons and the macro box,
// and the activation hook.
class FTESTMACRO : public forms::Form
{
    Q_OBJECT

public:
    explicit FTESTMACRO(const QString &name);

    forms::TextBox *CTX_Premier;
    forms::TextBox *CTX_Second;
    QPushButton *CMD_Valider;
    QPushButton *Cmd_Update; // "&Enreg."
    forms::PictureBox *PIC_BOUTONS_MACRO;
    int valide = 0;     // clicks of CMD_Valider
    int enregistre = 0; // clicks of Cmd_Update

    // Shows the window, makes it active and puts the focus in the first field.
    void open();
    QStringList fields() const;

protected:
    void changeEvent(QEvent *event) override;
};

// The page size of a PDF file's first page in points, from pdfinfo; empty when unreadable.
QSizeF pdfPageSize(const QString &pdf);

using testsupport::whenModal;
