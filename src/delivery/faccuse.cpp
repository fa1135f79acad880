#include "delivery/faccuse.h"
#include "delivery/accuse.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/rights.h"
#include "core/trad.h"
#include "db/recordset.h"
#include "forms/boundwidgets.h"
#include "forms/keys.h"
#include "forms/multicolumncombo.h"
#include "forms/recordcontrol.h"
#include "forms/widgets.h"
#include "invoicing/mailfac.h"
#include "ui/appearance.h"
#include "ui/documents.h"
#include "ui/focus.h"
#include "ui/formdata.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace delivery {

using forms::named;

namespace {

template <typename F> void piege(const char *procedure, F f)
{
    try {
        f();
    } catch (...) {
        core::showTrap(core::trapText(QStringLiteral("Proc. FACCUSE/") + QLatin1String(procedure),
                                      core::currentErrorInfo()));
    }
}

QString texteListe(const db::Recordset &rs)
{
    const auto t = [&rs](const char *f) { return rs.text(QString::fromLatin1(f)); };
    const QDate cree =
        rs.isNull(QStringLiteral("TAFF_DatCrea")) ? QDate() : rs.toDate(QStringLiteral("TAFF_DatCrea"));
    return Texte_Liste_Accuse(t("TAFF_Numaff"), t("TAFF_CODCLI"), cree, t("TAFF_LIBOPE"));
}

} // namespace

FACCUSE::FACCUSE(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FACCUSE"));
    setWindowTitle(QStringLiteral("VOLSKAR: Accusés de réception de commandes"));
    setModal(true);

    DBD_AFF = new forms::RecordControl(this);
    DBD_AFF->setObjectName(QStringLiteral("DBD_AFF"));
    DBD_AFF->setReadOnly(true);

    auto *layout = new QVBoxLayout(this);
    auto *grille = new QGridLayout;
    Label1 = named<QLabel>(this, QStringLiteral("Label1"));
    Label1->setText(QStringLiteral("Affaire n°"));
    grille->addWidget(Label1, 0, 0);
    DBC_NumAff = named<forms::MultiColumnCombo>(this, QStringLiteral("DBC_NumAff"));
    DBC_NumAff->setColumnCount(6);
    DBC_NumAff->setColumnHeaders({QStringLiteral("Affaire"), QStringLiteral("Client"),
                                  QStringLiteral("Contre marque"), QStringLiteral("Créée le"), QString(),
                                  QString()});
    DBC_NumAff->setEditable(true);
    DBC_NumAff->setEditColumn(COL_Numaff);
    DBC_NumAff->setMinimumWidth(420);
    DBC_NumAff->installEventFilter(this);
    grille->addWidget(DBC_NumAff, 0, 1);
    // The handed-over job's text, in the list's place.
    CTX_NumAff = named<forms::TextBox>(this, QStringLiteral("CTX_NumAff"));
    CTX_NumAff->setReadOnly(true);
    CTX_NumAff->setMinimumWidth(420);
    CTX_NumAff->hide();
    grille->addWidget(CTX_NumAff, 0, 1);
    grille->setColumnStretch(1, 1);
    layout->addLayout(grille);

    CHK_DetailComm = named<forms::CheckBox>(this, QStringLiteral("CHK_DetailComm"));
    CHK_DetailComm->setText(QStringLiteral("Utiliser le détail commercial de l'affaire"));
    layout->addWidget(CHK_DetailComm);
    CHK_TxtDev = named<forms::CheckBox>(this, QStringLiteral("CHK_TxtDev"));
    CHK_TxtDev->setText(QStringLiteral("Utiliser le texte du devis"));
    layout->addWidget(CHK_TxtDev);
    layout->addStretch();

    Frm_Boutons = named<QWidget>(this, QStringLiteral("Frm_Boutons"));
    auto *bande = new QHBoxLayout(Frm_Boutons);
    bande->setContentsMargins(0, 0, 0, 0);
    Pic_boutons_1 = named<QWidget>(Frm_Boutons, QStringLiteral("Pic_boutons_1"));
    auto *b1 = new QHBoxLayout(Pic_boutons_1);
    b1->setContentsMargins(0, 0, 0, 0);
    Cmd_Editer = forms::namedButton(Pic_boutons_1, "Cmd_Editer", "E&diter", "Créer le document");
    Cmd_Voir = forms::namedButton(Pic_boutons_1, "Cmd_Voir", "Re&voir", "Revoir le document");
    b1->addWidget(Cmd_Editer);
    b1->addWidget(Cmd_Voir);
    bande->addWidget(Pic_boutons_1);
    bande->addStretch();
    Pic_boutons_Quitter = named<QWidget>(Frm_Boutons, QStringLiteral("Pic_boutons_Quitter"));
    auto *bq = new QHBoxLayout(Pic_boutons_Quitter);
    bq->setContentsMargins(0, 0, 0, 0);
    Cmd_Quitter = forms::namedButton(Pic_boutons_Quitter, "Cmd_Quitter", "&Quitter");
    bq->addWidget(Cmd_Quitter);
    bande->addWidget(Pic_boutons_Quitter);
    layout->addWidget(Frm_Boutons);
    for (QPushButton *b : {Cmd_Editer, Cmd_Voir, Cmd_Quitter})
        b->setAutoDefault(false);

    connect(Cmd_Editer, &QPushButton::clicked, this, &FACCUSE::Cmd_Editer_Click);
    connect(Cmd_Voir, &QPushButton::clicked, this, &FACCUSE::Cmd_Voir_Click);
    connect(Cmd_Quitter, &QPushButton::clicked, this, &FACCUSE::Cmd_Quitter_Click);
    resize(600, 200);
}

FACCUSE::~FACCUSE() = default;

void FACCUSE::Form_Load()
{
    core::Context &c = core::ctx();
    piege("Form_Load", [&] {
        ui::Init_Data_Form(this, c.Db_Appli.get());
        setWindowTitle(windowTitle() + QString(17, QLatin1Char(' ')) + c.Rep_Donnees);
        // Newest first; a handed-over job alone.
        const QString ordre = QStringLiteral(" ORDER BY TAFF_DatCrea DESC, TAFF_Numaff DESC");
        if (c.Appel_Accuse) {
            DBD_AFF->setRecordSource(QStringLiteral("SELECT * FROM TAFF WHERE TAFF_NUMAFF = ?") + ordre,
                                     {c.Appel_Accuse_NumAff});
            DBC_NumAff->hide();
            CTX_NumAff->show();
        } else {
            DBD_AFF->setRecordSource(QStringLiteral("SELECT * FROM TAFF") + ordre);
        }
        DBD_AFF->refresh();
        QList<QStringList> rangs;
        if (db::Recordset *rs = DBD_AFF->recordset()) {
            for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
                const QDate cree = rs->isNull(QStringLiteral("TAFF_DatCrea"))
                                       ? QDate()
                                       : rs->toDate(QStringLiteral("TAFF_DatCrea"));
                rangs << QStringList{rs->text(QStringLiteral("TAFF_Numaff")),
                                     rs->text(QStringLiteral("TAFF_CODCLI")),
                                     rs->text(QStringLiteral("TAFF_CM")),
                                     cree.isValid() ? cree.toString(QStringLiteral("dd/MM/yyyy")) : QString(),
                                     rs->text(QStringLiteral("TAFF_LIBOPE")).trimmed(),
                                     texteListe(*rs)};
            }
            DBD_AFF->moveFirst();
        }
        DBC_NumAff->clearRows();
        DBC_NumAff->addRows(rangs);
        DBC_NumAff->setListIndex(-1);
        DBC_NumAff->setEditText(QString());
    });
    piege("Form_Load",
          [&] { Niveau_Acces = core::Appliquer_Droits(c.Db_Appli.get(), this, QStringLiteral("M_ACCUS")); });
    // Looking and leaving stay open to every profile.
    for (QWidget *w : {static_cast<QWidget *>(Cmd_Quitter), static_cast<QWidget *>(Cmd_Voir)}) {
        w->setVisible(true);
        w->setEnabled(true);
    }
    if (!c.Appel_Accuse) {
        DBC_NumAff->setVisible(true);
        DBC_NumAff->setEnabled(true);
    }
    piege("Form_Load", [&] { ui::Aspect_Plat(this); });
    m_charge = true;
}

void FACCUSE::Form_Activate()
{
    piege("Form_Activate", [&] {
        if (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        ui::Couleurs_Boutons(this);
        if (CTX_NumAff->isVisible()) {
            db::Recordset *rs = DBD_AFF->recordset();
            CTX_NumAff->setText(rs && DBD_AFF->hasRecord() ? texteListe(*rs) : QString());
            CTX_NumAff->setFocus();
        }
    });
}

void FACCUSE::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (m_activation.activated(this, event) && m_charge)
        Form_Activate();
}

QString FACCUSE::numAff() const
{
    return (core::ctx().Appel_Accuse ? CTX_NumAff->text() : DBC_NumAff->currentText()).left(5);
}

bool FACCUSE::affaireChoisie()
{
    if (!numAff().isEmpty() || core::ctx().Appel_Accuse)
        return true;
    forms::beep();
    ui::Donner_Focus(DBC_NumAff->isEnabled() ? static_cast<QWidget *>(DBC_NumAff) : Cmd_Quitter);
    return false;
}

bool FACCUSE::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == DBC_NumAff && event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        int key = k->key();
        DBC_NumAff_KeyDown(&key);
        if (key == 0)
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void FACCUSE::DBC_NumAff_KeyDown(int *keyCode)
{
    if (DBC_NumAff->currentText().isEmpty())
        return;
    // Enter moves on to the next control once a job is typed or chosen; Escape belongs to the list
    // (its open drop-down closes) and leaves the window open.
    if (*keyCode == Qt::Key_Return || *keyCode == Qt::Key_Enter) {
        *keyCode = 0;
        focusNextChild();
    } else if (*keyCode == Qt::Key_Escape) {
        *keyCode = 0;
        DBC_NumAff->hidePopup();
    }
}

void FACCUSE::Cmd_Editer_Click()
{
    if (!affaireChoisie())
        return;
    OptionsAccuse o;
    o.texteDevis = CHK_TxtDev->value() == 1;
    o.detailComm = CHK_DetailComm->value() == 1;
    Editer_Accuse(Appli_Word, numAff(), o, this);
}

void FACCUSE::Cmd_Voir_Click()
{
    if (numAff().isEmpty()) {
        forms::beep();
        QWidget *liste = core::ctx().Appel_Accuse ? static_cast<QWidget *>(CTX_NumAff) : DBC_NumAff;
        ui::Donner_Focus(liste->isEnabled() ? liste : Cmd_Quitter);
        return;
    }
    piege("cmd_voir_click", [&] {
        const QString dossier = ui::Dossier_Fichiers_Appli();
        if (dossier.isEmpty())
            return;
        const QString chemin = ui::Rech_Doc(dossier, Nom_Document_Accuse(numAff()));
        if (chemin.isEmpty())
            return;
        if (!QFileInfo::exists(chemin)) {
            forms::messageBox(core::TRAD(QStringLiteral("L'édition de l'accusé n'a pas été effectuée.")));
            return;
        }
        // A read-only profile sees a write-protected copy.
        invoicing::Revoir_Document(Appli_Word, chemin, Niveau_Acces == core::Acces_Lecture);
    });
}

void FACCUSE::Cmd_Quitter_Click()
{
    close();
}

void FACCUSE::reject()
{
    close();
}

void FACCUSE::closeEvent(QCloseEvent *event)
{
    // The unload never refuses; Escape and the title bar come here through close().
    Form_Unload();
    event->accept();
}

void FACCUSE::Form_Unload()
{
    if (m_decharge)
        return;
    m_decharge = true;
    piege("Form_Unload", [&] { ui::Liberer_Combos(this); });
    core::ctx().Appel_Accuse = false;
    core::ctx().Appel_Accuse_NumAff.clear();
}

void ouvrirFACCUSE()
{
    auto *f = new FACCUSE;
    f->setAttribute(Qt::WA_DeleteOnClose);
    f->setWindowModality(Qt::ApplicationModal);
    f->Form_Load();
    f->show();
}

} // namespace delivery
