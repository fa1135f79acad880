#include "office/fmacro.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/rights.h"
#include "core/trad.h"
#include "db/recordset.h"
#include "forms/boundwidgets.h"
#include "forms/datagrid.h"
#include "forms/form.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/recordcontrol.h"
#include "forms/spreadgrid.h"
#include "forms/widgets.h"
#include "office/macros.h"
#include "office/reportservices_p.h"
#include "ui/appearance.h"
#include "ui/formdata.h"
#include "ui/keyfilters.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace office {

const QList<EntreeAide> &aideMacros()
{
    static const QList<EntreeAide> entrees = {
        {"%", "Alt."},
        {"^", "Ctrl."},
        {"+", "Majuscule"},
        {"{ENTER}", "Entrée"},
        {"{TAB}", "Tab."},
        {"{DEL}", "Suppr."},
        {"{BKSP}", "Retour"},
        {"{HOME}", "Début"},
        {"{RIGHT}", "  ->"},
        {"{LEFT}", "  <-"},
        {"{UP}", "Fl. Haut"},
        {"{DOWN}", "Fl. Bas"},
        {"{END}", "Fin"},
        {"{ESC}", "Echap."},
        {"{CAPSLOCK}", "Verr.Maju."},
        {"{F2}", "  F2"},
        {"{F4}", "  F4"},
        {"{F5}", "  F5"},
        {"{F6}", "  F6"},
        {"{F7}", "  F7"},
        {"{F8}", "  F8"},
        {"{F9}", "  F9"},
        {"{F10}", "  F10"},
        {"{F11}", "  F11"},
        {"{F12}", "  F12"},
        {"{PRTSC}", "Imp. Ecran"},
        {"[ImpEcran]", "Imp. Form"},
    };
    return entrees;
}

namespace {

const QString listeMacros = QStringLiteral("SELECT * FROM TMACRO ORDER BY TMACRO_Id");

template <typename T> T *nomme(QWidget *parent, const char *name)
{
    auto *w = new T(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QLabel *etiquette(QWidget *parent, const char *name, const char *caption)
{
    auto *l = nomme<QLabel>(parent, name);
    l->setText(QString::fromUtf8(caption));
    l->setWordWrap(true);
    return l;
}

} // namespace

FMACRO::FMACRO(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FMACRO"));
    setWindowTitle(QStringLiteral("Création de macros"));
    setModal(true);
    forms::KeyboardRules::enable(this);

    DBD_LSTMAC = new forms::RecordControl(this);
    DBD_LSTMAC->setObjectName(QStringLiteral("DBD_LSTMAC"));
    DBD_LSTMAC->setRecordSource(listeMacros);

    auto *layout = new QVBoxLayout(this);
    auto *haut = new QHBoxLayout;
    layout->addLayout(haut);

    DBG_LSTMAC = nomme<forms::DataGrid>(this, "DBG_LSTMAC");
    DBG_LSTMAC->setDataSource(DBD_LSTMAC);
    DBG_LSTMAC->setColumns({{QStringLiteral("TMACRO_NomMacro"), QStringLiteral("Macros"), 3000, -1}});
    haut->addWidget(DBG_LSTMAC, 2);

    auto *fiche = new QGridLayout;
    haut->addLayout(fiche, 3);
    CTX_NOMMACRO = nomme<forms::TextBox>(this, "CTX_NOMMACRO");
    CTX_FORNAME = nomme<forms::TextBox>(this, "CTX_FORNAME");
    CTX_DETMACRO = nomme<forms::TextBox>(this, "CTX_DETMACRO");
    CTX_NOMMACRO->setMaxLength(100);
    CTX_FORNAME->setMaxLength(50);
    fiche->addWidget(etiquette(this, "CTL_NomMacro", "Nom de la macro :"), 0, 0);
    fiche->addWidget(CTX_NOMMACRO, 0, 1);
    fiche->addWidget(etiquette(this, "CTL_Forname", "Limitée au formulaire :"), 1, 0);
    fiche->addWidget(CTX_FORNAME, 1, 1);
    fiche->addWidget(CTX_DETMACRO, 2, 0, 1, 2);
    const std::pair<forms::TextBox *, const char *> liens[] = {
        {CTX_NOMMACRO, "TMACRO_NomMacro"}, {CTX_FORNAME, "TMACRO_Form"}, {CTX_DETMACRO, "TMACRO_Detail"}};
    for (const auto &[box, field] : liens) {
        box->setDataField(QString::fromLatin1(field));
        box->setDataSource(DBD_LSTMAC);
    }

    DBG_AIDE = nomme<forms::SpreadGrid>(this, "DBG_AIDE");
    const QList<EntreeAide> &aide = aideMacros();
    DBG_AIDE->setMaxCols(2);
    DBG_AIDE->setMaxRows(int(aide.size()));
    DBG_AIDE->setCellText(0, 1, QStringLiteral("Code"));
    DBG_AIDE->setCellText(0, 2, QStringLiteral("Touche"));
    for (int col = 1; col <= 2; ++col) {
        DBG_AIDE->setColumnCellType(col, forms::CellType::StaticText);
        DBG_AIDE->setColumnLocked(col, true);
    }
    for (int row = 1; row <= aide.size(); ++row) {
        DBG_AIDE->setCellText(row, 1, QString::fromUtf8(aide.at(row - 1).code));
        DBG_AIDE->setCellText(row, 2, QString::fromUtf8(aide.at(row - 1).libelle));
    }
    DBG_AIDE->setColWidthTwips(1, 1300);
    DBG_AIDE->setColWidthTwips(2, 1500);
    fiche->addWidget(DBG_AIDE, 3, 0, 1, 2);
    fiche->setRowStretch(3, 1);

    layout->addWidget(etiquette(this, "CTL_Note1",
                                "Le signe * signifie que la macro est applicable à tous les "
                                "formulaires"));
    layout->addWidget(etiquette(this, "CTL_Note2",
                                "Choisissez [Imp. Form] si vous souhaitez imprimer la fenêtre "
                                "active au moment de l'execution."));

    auto *boutons = new QHBoxLayout;
    Cmd_ADD = forms::namedButton(this, "Cmd_ADD", "&Créer", "Saisir une nouvelle fiche");
    Cmd_Update = forms::namedButton(this, "Cmd_Update", "&Enreg.", "Enregistrer la saisie (F10)");
    Cmd_Annul = forms::namedButton(this, "Cmd_Annul", "A&nnul", "Annuler les modifications");
    Cmd_Quitter = forms::namedButton(this, "Cmd_Quitter", "&Quit", nullptr);
    for (QPushButton *b : {Cmd_ADD, Cmd_Update, Cmd_Annul})
        boutons->addWidget(b);
    boutons->addStretch(1);
    boutons->addWidget(Cmd_Quitter);
    layout->addLayout(boutons);
    resize(720, 560);

    ui::installSelectOnEntry(CTX_NOMMACRO);
    ui::installSelectOnEntry(CTX_FORNAME);
    CTX_FORNAME->installEventFilter(this);

    connect(Cmd_ADD, &QPushButton::clicked, this, &FMACRO::Cmd_ADD_Click);
    connect(Cmd_Update, &QPushButton::clicked, this, &FMACRO::Cmd_Update_Click);
    connect(Cmd_Annul, &QPushButton::clicked, this, &FMACRO::Cmd_Annul_Click);
    connect(Cmd_Quitter, &QPushButton::clicked, this, &FMACRO::Cmd_Quitter_Click);
    connect(DBG_LSTMAC, &forms::GridBase::keyDown, this,
            [this](int *keyCode, Qt::KeyboardModifiers) { DBG_LSTMAC_KeyDown(keyCode); });
    connect(DBG_AIDE, &forms::GridBase::cellDoubleClicked, this,
            [this](int row, int) { DBG_AIDE_DblClick(row); });
}

void FMACRO::Form_Load()
{
    placerFenetre(this);
    try {
        // A module the macros do not know leaves the record control without a database.
        const BaseMacro base = baseMacro();
        if (base.chemin.isEmpty())
            core::Trad_Form(this);
        else
            ui::Init_Data_Form(this, base.chemin);
        setWindowTitle(legendeDonnees(windowTitle()));
        if (DBD_LSTMAC->database())
            DBD_LSTMAC->refresh();
    } catch (const std::exception &) {
        core::showTrap(
            core::trapText(QStringLiteral("Procédure FMACRO/Form_Load"), core::currentErrorInfo()));
    }
    core::Appliquer_Droits(core::ctx().Db_Appli.get(), this, QStringLiteral("M_MACROS"));
    ui::Aspect_Plat(this);
    Form_Activate();
}

void FMACRO::Form_Activate()
{
    db::Recordset *rs = DBD_LSTMAC->recordset();
    const bool lignes = rs && rs->recordCount() > 0;
    setModeSaisie(lignes || DBD_LSTMAC->editMode() == db::EditMode::Add);
}

void FMACRO::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
}

void FMACRO::setModeSaisie(bool saisie)
{
    m_saisie = saisie;
    const QColor fond = saisie ? QColor(Qt::white) : palette().color(QPalette::Button);
    for (QWidget *w : std::initializer_list<QWidget *>{CTX_NOMMACRO, CTX_FORNAME, CTX_DETMACRO, DBG_AIDE}) {
        w->setEnabled(saisie);
        forms::setBackColor(w, fond);
    }
}

bool FMACRO::Cmd_ADD_Click()
{
    if (!core::Ecriture_Autorisee(this))
        return false;
    setModeSaisie(true);
    m_ajout = true;
    try {
        forms::WaitCursor hourglass;
        if (DBD_LSTMAC->editMode() != db::EditMode::Add) {
            if (!DBD_LSTMAC->recordset())
                throw core::AppError(3420,
                                     core::TRAD(QStringLiteral("Objet incorrect ou qui n'est plus défini")));
            if (!DBD_LSTMAC->addNew())
                return false;
            CTX_NOMMACRO->setFocus(Qt::OtherFocusReason);
        }
        return true;
    } catch (const std::exception &e) {
        forms::messageBox(QStringLiteral("Cmd_Add ") + core::errorInfo(e).description);
        setModeSaisie(false);
        return false;
    }
}

bool FMACRO::Cmd_Update_Click()
{
    if (!core::Ecriture_Autorisee(this))
        return false;
    // Nothing shown, nothing to write.
    if (!DBD_LSTMAC->recordset() || (!DBD_LSTMAC->hasRecord() && DBD_LSTMAC->editMode() != db::EditMode::Add))
        return false;
    const QString nom = CTX_NOMMACRO->text();
    try {
        if (!DBD_LSTMAC->update())
            return false;
        if (m_ajout) {
            // The list is read again and the macro just written becomes its current row.
            const QVariant id = DBD_LSTMAC->value(QStringLiteral("TMACRO_Id"));
            DBD_LSTMAC->refresh();
            db::Recordset *rs = DBD_LSTMAC->recordset();
            const bool trouve = !id.isNull() ? rs->findFirst(QStringLiteral("TMACRO_Id = ?"), {id})
                                             : rs->findFirst(QStringLiteral("TMACRO_NomMacro = ?"), {nom});
            const int position = trouve ? rs->absolutePosition() : 0;
            rs->setAbsolutePosition(0);
            DBD_LSTMAC->moveTo(position);
        }
        m_ajout = false;
        return true;
    } catch (const std::exception &) {
        // The input stays in the fields: the user can correct it or cancel.
        core::showTrap(
            core::trapText(QStringLiteral("Procédure FMACRO/Cmd_Update_Click"), core::currentErrorInfo()));
        return false;
    }
}

void FMACRO::Cmd_Annul_Click()
{
    try {
        DBD_LSTMAC->cancelUpdate();
        db::Recordset *rs = DBD_LSTMAC->recordset();
        if (m_ajout && (!rs || rs->recordCount() == 0))
            setModeSaisie(false);
    } catch (const std::exception &) {
        core::showTrap(
            core::trapText(QStringLiteral("Procédure FMACRO/Cmd_Annul_Click"), core::currentErrorInfo()));
    }
}

bool FMACRO::Cmd_Quitter_Click()
{
    DBG_AIDE->setChangeMade(false);
    if (ui::Saisie_En_Cours(this)) {
        forms::beep();
        forms::messageBox(
            core::TRAD(QStringLiteral("Veuillez d'abord enregistrer ou annuler vos modifications")));
        return false;
    }
    QDialog::reject();
    return true;
}

void FMACRO::reject()
{
    Cmd_Quitter_Click();
}

void FMACRO::DBG_LSTMAC_KeyDown(int *keyCode)
{
    if (*keyCode != forms::KeyDelete)
        return;
    *keyCode = 0;
    if (!DBD_LSTMAC->hasRecord() || DBD_LSTMAC->editMode() == db::EditMode::Add)
        return;
    if (!core::Ecriture_Autorisee(this))
        return;
    const auto answer =
        forms::messageBox(core::TRAD(QStringLiteral("Etes-vous sur de vouloir supprimer cette macro ?")),
                          QMessageBox::Yes | QMessageBox::No, QMessageBox::Question, QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return;
    try {
        if (DBD_LSTMAC->remove())
            DBD_LSTMAC->refresh();
        Form_Activate();
    } catch (const std::exception &) {
        core::showTrap(
            core::trapText(QStringLiteral("Procédure FMACRO/DBG_LSTMAC_KeyDown"), core::currentErrorInfo()));
    }
}

void FMACRO::DBG_AIDE_DblClick(int row)
{
    const QList<EntreeAide> &aide = aideMacros();
    if (row < 1 || row > aide.size() || !CTX_DETMACRO->isEnabled() || CTX_DETMACRO->isReadOnly())
        return;
    const QString code = QString::fromUtf8(aide.at(row - 1).code);
    const QString texte = CTX_DETMACRO->text();
    const int curseur =
        CTX_DETMACRO->hasSelectedText() ? CTX_DETMACRO->selectionStart() : CTX_DETMACRO->cursorPosition();
    CTX_DETMACRO->setText(texte.left(curseur) + code + texte.mid(curseur));
    CTX_DETMACRO->setFocus(Qt::OtherFocusReason);
    CTX_DETMACRO->setCursorPosition(curseur + int(code.size()));
}

void FMACRO::CTX_FORNAME_LostFocus()
{
    if (CTX_FORNAME->text().isEmpty() && !CTX_FORNAME->isReadOnly() && CTX_FORNAME->isEnabled())
        CTX_FORNAME->setText(QStringLiteral("*"));
}

bool FMACRO::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == CTX_FORNAME && event->type() == QEvent::FocusOut) {
        // Leaving the field counts; the whole window losing the focus does not.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            CTX_FORNAME_LostFocus();
    }
    return QDialog::eventFilter(watched, event);
}

void FMACRO::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::NoModifier) {
        forms::commitEdits(this);
        Cmd_Update_Click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace office
