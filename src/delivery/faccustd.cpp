#include "delivery/faccustd.h"
#include "delivery/accuse.h"
#include "delivery/accusestd.h"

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
#include "stock/ouvrestock.h"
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
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace delivery {

using forms::named;

namespace {

template <typename F> void piege(const char *procedure, F f)
{
    try {
        f();
    } catch (...) {
        core::showTrap(core::trapText(QStringLiteral("Proc. FACCUSTD/") + QLatin1String(procedure),
                                      core::currentErrorInfo()));
    }
}

// The texts of the standard-job window's job boxes; empty without that window.
QString texteFAFFSTD(const char *box)
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() != QLatin1String("FAFFSTD"))
            continue;
        if (const auto *b = w->findChild<QLineEdit *>(QLatin1String(box)))
            return b->text();
    }
    return {};
}

} // namespace

FACCUSTD::FACCUSTD(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FACCUSTD"));
    setWindowTitle(QStringLiteral("VOLSKAR: Accusés de réception de commandes standard"));
    setModal(true);

    DBD_AFF = new forms::RecordControl(this);
    DBD_AFF->setObjectName(QStringLiteral("DBD_AFF"));
    DBD_AFF->setReadOnly(true);
    DBD_AFF_DETAIL = new forms::RecordControl(this);
    DBD_AFF_DETAIL->setObjectName(QStringLiteral("DBD_AFF_DETAIL"));
    DBD_AFF_DETAIL->setReadOnly(true);

    auto *layout = new QVBoxLayout(this);
    auto *grille = new QGridLayout;
    Label1 = named<QLabel>(this, QStringLiteral("Label1"));
    Label1->setText(QStringLiteral("Affaire n°"));
    grille->addWidget(Label1, 0, 0);
    DBC_NumAff = named<forms::MultiColumnCombo>(this, QStringLiteral("DBC_NumAff"));
    DBC_NumAff->setColumnCount(4);
    DBC_NumAff->setColumnHeaders(
        {QStringLiteral("Affaire"), QStringLiteral("Client"), QStringLiteral("Créée le"), QString()});
    DBC_NumAff->setEditable(true);
    DBC_NumAff->setEditColumn(0);
    DBC_NumAff->setMinimumWidth(420);
    DBC_NumAff->installEventFilter(this);
    grille->addWidget(DBC_NumAff, 0, 1);
    CTX_NumAff = named<forms::TextBox>(this, QStringLiteral("CTX_NumAff"));
    CTX_NumAff->setReadOnly(true);
    CTX_NumAff->setMinimumWidth(420);
    CTX_NumAff->hide();
    grille->addWidget(CTX_NumAff, 0, 1);
    grille->setColumnStretch(1, 1);
    layout->addLayout(grille);
    CHK_OptLivr = named<forms::CheckBox>(this, QStringLiteral("CHK_OptLivr"));
    CHK_OptLivr->setText(QStringLiteral("Imprimer les lignes déjà livrées"));
    layout->addWidget(CHK_OptLivr);
    layout->addStretch();

    FRM_BOUTONS = named<QWidget>(this, QStringLiteral("FRM_BOUTONS"));
    auto *bande = new QHBoxLayout(FRM_BOUTONS);
    bande->setContentsMargins(0, 0, 0, 0);
    Cmd_Editer = forms::namedButton(FRM_BOUTONS, "Cmd_Editer", "E&diter", "Créer le document");
    Cmd_Voir = forms::namedButton(FRM_BOUTONS, "Cmd_Voir", "Re&voir", "Revoir le document");
    bande->addWidget(Cmd_Editer);
    bande->addWidget(Cmd_Voir);
    bande->addStretch();
    Pic_boutons_Quitter = named<QWidget>(FRM_BOUTONS, QStringLiteral("Pic_boutons_Quitter"));
    auto *bq = new QHBoxLayout(Pic_boutons_Quitter);
    bq->setContentsMargins(0, 0, 0, 0);
    Cmd_Quitter = forms::namedButton(Pic_boutons_Quitter, "Cmd_Quitter", "&Quitter");
    bq->addWidget(Cmd_Quitter);
    bande->addWidget(Pic_boutons_Quitter);
    layout->addWidget(FRM_BOUTONS);
    for (QPushButton *b : {Cmd_Editer, Cmd_Voir, Cmd_Quitter})
        b->setAutoDefault(false);

    connect(Cmd_Editer, &QPushButton::clicked, this, &FACCUSTD::Cmd_Editer_Click);
    connect(Cmd_Voir, &QPushButton::clicked, this, &FACCUSTD::cmd_voir_click);
    connect(Cmd_Quitter, &QPushButton::clicked, this, &FACCUSTD::Cmd_Quitter_Click);
    resize(600, 180);
}

FACCUSTD::~FACCUSTD() = default;

bool FACCUSTD::Form_Load()
{
    core::Context &c = core::ctx();
    bool stock = false;
    piege("Form_Load", [&] {
        ui::Init_Data_Form(this, c.Db_Appli.get());
        setWindowTitle(windowTitle() + QString(17, QLatin1Char(' ')) + c.Rep_Donnees);
        stock = stock::ouvre_stock();
    });
    if (!stock)
        return false;
    piege("Form_Load", [&] {
        Niveau_Acces = core::Appliquer_Droits(c.Db_Appli.get(), this, QStringLiteral("M_ACCUSSTD"));
    });
    for (QWidget *w : {static_cast<QWidget *>(Cmd_Quitter), static_cast<QWidget *>(Cmd_Voir),
                       static_cast<QWidget *>(DBC_NumAff)}) {
        w->setVisible(true);
        w->setEnabled(true);
    }
    piege("Form_Load", [&] {
        // Newest first; the standard-job window's job alone when it hands one over.
        QString numero;
        if (c.Appel_Accuse) {
            numero = texteFAFFSTD("CTX_AFF_Numaff");
            if (numero.isEmpty())
                numero = c.Appel_Accuse_NumAff;
            DBD_AFF->setRecordSource(
                QStringLiteral("SELECT * FROM TAFS WHERE TAFS_NUMAFF = ? ORDER BY TAFS_NUMAFF DESC"),
                {numero});
        } else {
            DBD_AFF->setRecordSource(
                QStringLiteral("SELECT * FROM TAFS ORDER BY TAFS_DatCrea DESC, TAFS_NUMAFF DESC"));
        }
        DBD_AFF->refresh();
        QList<QStringList> rangs;
        if (db::Recordset *rs = DBD_AFF->recordset()) {
            for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
                const QDate cree = rs->isNull(QStringLiteral("TAFS_DatCrea"))
                                       ? QDate()
                                       : rs->toDate(QStringLiteral("TAFS_DatCrea"));
                rangs << QStringList{rs->text(QStringLiteral("TAFS_NUMAFF")),
                                     rs->text(QStringLiteral("TAFS_CodCli")),
                                     cree.isValid() ? cree.toString(QStringLiteral("dd/MM/yyyy")) : QString(),
                                     rs->text(QStringLiteral("TAFS_LIBOPE")).trimmed()};
            }
            DBD_AFF->moveFirst();
        }
        DBC_NumAff->clearRows();
        DBC_NumAff->addRows(rangs);
        DBC_NumAff->setListIndex(-1);
        DBC_NumAff->setEditText(QString());
        if (c.Appel_Accuse) {
            DBC_NumAff->hide();
            const QString cli = texteFAFFSTD("CTX_TAFF_CodCli"), lib = texteFAFFSTD("CTX_AFF_LibOpe");
            CTX_NumAff->setText(numero + QStringLiteral(" - ") + cli + QStringLiteral(" - ") + lib);
            DBC_NumAff->setEditText(numero);
            CTX_NumAff->show();
        }
    });
    piege("Form_Load", [&] { ui::Aspect_Plat(this); });
    m_charge = true;
    return true;
}

void FACCUSTD::Form_Activate()
{
    piege("Form_Activate", [&] {
        if (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        ui::Couleurs_Boutons(this);
        // Without the stock's articles the window has nothing to work with.
        if (!core::ctx().Rs_TARTI)
            QTimer::singleShot(0, this, &FACCUSTD::Cmd_Quitter_Click);
    });
}

void FACCUSTD::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (m_activation.activated(this, event) && m_charge)
        Form_Activate();
}

QString FACCUSTD::numAff() const
{
    return DBC_NumAff->currentText().left(5);
}

bool FACCUSTD::affaireChoisie()
{
    if (!numAff().isEmpty())
        return true;
    forms::beep();
    ui::Donner_Focus(DBC_NumAff->isEnabled() && DBC_NumAff->isVisible() ? static_cast<QWidget *>(DBC_NumAff)
                                                                        : Cmd_Quitter);
    return false;
}

bool FACCUSTD::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == DBC_NumAff && event->type() == QEvent::KeyPress) {
        int key = static_cast<QKeyEvent *>(event)->key();
        DBC_NumAff_KeyDown(&key);
        if (key == 0)
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void FACCUSTD::DBC_NumAff_KeyDown(int *keyCode)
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

void FACCUSTD::Cmd_Editer_Click()
{
    if (!affaireChoisie())
        return;
    Editer_AccuseStd(Appli_Word, numAff(), CHK_OptLivr->value() == 1, this);
}

void FACCUSTD::cmd_voir_click()
{
    if (!affaireChoisie())
        return;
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
        // The Word application of the edit or view before is quit first.
        if (Appli_Word) {
            try {
                office::Obj_Word().W_Fermer(Appli_Word);
            } catch (...) {
            }
        }
        // A read-only profile sees a write-protected copy.
        invoicing::Revoir_Document(Appli_Word, chemin, Niveau_Acces == core::Acces_Lecture);
    });
}

void FACCUSTD::Cmd_Quitter_Click()
{
    close();
}

void FACCUSTD::reject()
{
    close();
}

void FACCUSTD::closeEvent(QCloseEvent *event)
{
    // The unload never refuses; Escape and the title bar come here through close().
    Form_Unload();
    event->accept();
}

void FACCUSTD::Form_Unload()
{
    if (m_decharge)
        return;
    m_decharge = true;
    piege("Form_Unload", [&] { ui::Liberer_Combos(this); });
    core::ctx().Appel_Accuse = false;
}

void ouvrirFACCUSTD()
{
    auto *f = new FACCUSTD;
    f->setAttribute(Qt::WA_DeleteOnClose);
    f->setWindowModality(Qt::ApplicationModal);
    if (!f->Form_Load()) {
        // Closed at once, never shown; the hand-off goes with it.
        f->close();
        return;
    }
    f->show();
}

} // namespace delivery
