#include "ui/listtoolbar.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/reglages.h"
#include "core/trad.h"
#include "db/recordset.h"
#include "excel/excelerror.h"
#include "excel/spreadsheetprogram.h"
#include "forms/datagrid.h"
#include "forms/messages.h"
#include "forms/recordcontrol.h"
#include "forms/widgets.h"
#include "ui/focus.h"
#include "ui/listops.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <optional>

namespace ui {

namespace {

// The spreadsheet program that opens an exported list: a command setting, LibreOffice Calc by default.
inline constexpr auto cleTableur = "Excel/Tableur";

// Keeps a window's "list at work" flag set for the length of a scope.
class EnCours
{
public:
    explicit EnCours(bool *flag)
        : m_flag(flag)
    {
    }
    ~EnCours() { poser(false); }
    EnCours(const EnCours &) = delete;
    EnCours &operator=(const EnCours &) = delete;
    void poser(bool on)
    {
        if (m_flag)
            *m_flag = on;
    }

private:
    bool *m_flag;
};

void ouvrirExport(const forms::DataGrid *grille, const QString &question)
{
    if (forms::messageBox(question, QMessageBox::Yes | QMessageBox::No, QMessageBox::Question) !=
        QMessageBox::Yes)
        return;
    try {
        const QStringList commande =
            excel::spreadsheetCommand(core::reglage(QString::fromLatin1(cleTableur)));
        excel::openInSpreadsheetProgram(
            QDir(core::ctx().Rep_Courant).filePath(grille->toolTip() + QStringLiteral(".xlsx")), commande);
    } catch (const excel::ExcelError &e) {
        forms::messageBox(QStringLiteral("Fichier Excel : ") + e.message());
    }
}

} // namespace

void lancerOutilListe(int index, const BarreOutilsListe &barre)
{
    forms::DataGrid *grille = barre.grille;
    forms::RecordControl *data = barre.data;
    // A window without a progress label: the texts go to one nobody sees.
    QLabel sansInfos;
    QLabel *infos = barre.infos ? barre.infos : &sansInfos;
    const bool sortie = index == OpListeImprimer || index == OpListeExporter;
    const auto texte = [&](const QString &t) { return barre.traduireInfos ? core::TRAD(t) : t; };
    const auto piege = [&] { core::showTrap(core::trapText(barre.procedure, core::currentErrorInfo())); };
    const auto vide = [&] { return !data->recordset() || (barre.listeVide && barre.listeVide()); };

    EnCours enCours(barre.enCours);
    bool fichierFait = false;
    {
        std::optional<ListeFigee> figee;
        try {
            infos->clear();
            if (sortie) {
                db::Recordset *rs = data->recordset();
                const int nombre = rs ? rs->recordCount() : 0;
                infos->setText(QString::number(nombre) + QStringLiteral(" Fiches"));
                QCoreApplication::processEvents();
                infos->setText(texte(index == OpListeImprimer
                                         ? QStringLiteral("Impression de la liste ...")
                                         : QStringLiteral("Export de la liste vers Excel ...")));
                QCoreApplication::processEvents();
                enCours.poser(true);
                if (nombre == 0 || vide()) {
                    enCours.poser(false);
                    if (barre.viderInfosSiVide)
                        infos->clear();
                    Donner_Focus(grille);
                    return;
                }
                // A list being painted is read again whole first; one already frozen is printed
                // as it stands.
                if (grille->view()->updatesEnabled()) {
                    figee.emplace(grille);
                    data->refresh();
                    grille->fetchAll();
                    if (db::Recordset *lu = data->recordset(); lu && !vide()) {
                        lu->moveLast();
                        lu->moveFirst();
                    }
                }
            }
            if (barre.infosPendantOperation)
                infos->setText(texte(QStringLiteral("Traitement en cours ...")));
            QCoreApplication::processEvents();
            fichierFait = Operation_liste(index, grille, data) && index == OpListeExporter;
            if (index == OpListeFiltrer && barre.empiler)
                barre.empiler();
            if (sortie && !barre.infosPendantOperation) {
                infos->setText(texte(QStringLiteral("Traitement en cours ...")));
                QCoreApplication::processEvents();
            }
        } catch (const std::exception &) {
            piege();
        }
    }
    infos->clear();
    enCours.poser(false);
    QCoreApplication::processEvents();
    if (sortie) {
        try {
            if (!vide())
                data->moveFirst();
        } catch (const std::exception &) {
            piege();
        }
        Donner_Focus(grille);
    }
    QCoreApplication::processEvents();
    if (fichierFait)
        ouvrirExport(grille, texte(QStringLiteral("Désirez-vous ouvrir ce fichier ???")));
}

QList<QPushButton *> Boutons_Operations_Liste(QWidget *panel, const char *name, QBoxLayout *row,
                                              BoutonsListe genre)
{
    const bool surGrille = genre == BoutonsListe::SurGrille;
    const char *textes[4] = {"Sélection", "Recherche", "Classement", "Restaurer"};
    const char *raccourcis[4] = {"&Sélection", "&Recherche", "&Classement", "Res&taurer"};
    const char *bulles[4] = {"Sélection de lignes de la liste", "Recherche dans la liste",
                             "Classement de la liste", "Restauration de la liste initiale"};
    QList<QPushButton *> boutons;
    for (int i = 0; i < 4; ++i) {
        QPushButton *b = forms::namedButton(panel, name, surGrille ? raccourcis[i] : textes[i], bulles[i]);
        b->setProperty("Index", i);
        if (surGrille)
            b->setFocusPolicy(Qt::NoFocus);
        row->addWidget(b);
        boutons.append(b);
    }
    return boutons;
}

QList<QPushButton *> Boutons_Outils_Liste(QWidget *parent,
                                          const std::function<void(int, QPushButton *)> &placer,
                                          const std::function<void(int)> &clic, const char *bulleImpression,
                                          const char *bulleExport)
{
    const char *textes[5] = {"Sélection", "Recherche", "Classement", "Impression", "Excel"};
    const char *bulles[5] = {"Sélection sur colonne active", "Recherche sur colonne active",
                             "Classement sur colonne active", bulleImpression, bulleExport};
    QList<QPushButton *> boutons;
    for (int i = 0; i < 5; ++i) {
        QPushButton *b = forms::namedButton(parent, "Cmd_ToolBar", textes[i], bulles[i]);
        b->setProperty("Index", i);
        placer(i, b);
        QObject::connect(b, &QPushButton::clicked, b, [clic, i] { clic(i); });
        boutons.append(b);
    }
    return boutons;
}

} // namespace ui
