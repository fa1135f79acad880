#include "ui/fclasse.h"

#include "core/errors.h"
#include "core/trad.h"
#include "forms/messages.h"
#include "forms/recordcontrol.h"
#include "forms/widgets.h"
#include "ui/listops.h"
#include "ui/windows.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace ui {

QString Source_Classement(const QString &select, const QString &where, QString &orderBy, const QString &champ,
                          bool descendant, bool affiner, bool *changer)
{
    const QString previous = orderBy;
    QString source = select;
    if (!champ.isEmpty())
        orderBy = nomChamp(champ);
    if (!where.trimmed().isEmpty())
        source += QStringLiteral(" Where ") + where.trimmed() + QLatin1Char(' ');
    if (descendant)
        orderBy += QStringLiteral(" DESC");
    source += QStringLiteral(" Order by ");
    if (!previous.isEmpty() && affiner)
        source += previous + QStringLiteral(", ");
    source += orderBy + QLatin1Char(';');
    *changer = previous != orderBy;
    return source;
}

FCLASSE::FCLASSE(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FCLASSE"));
    setModal(true);
    FND_LabelClasser = new QLabel(QStringLiteral("Ordre de classement:"), this);
    FND_LabelClasser->setObjectName(QStringLiteral("FND_LabelClasser"));
    auto *options = new QHBoxLayout;
    options->addWidget(FND_LabelClasser);
    const char *captions[] = {"croissant", "décroissant"};
    for (int i = 0; i < 2; ++i) {
        auto *option = new QRadioButton(QString::fromUtf8(captions[i]), this);
        option->setObjectName(QStringLiteral("FND3_OPTClasser"));
        option->setProperty("Index", i);
        option->installEventFilter(this);
        options->addWidget(option);
        FND3_OPTClasser.append(option);
    }
    CHK_TYPTRI = new QCheckBox(QStringLiteral("Affiner le classement"), this);
    CHK_TYPTRI->setObjectName(QStringLiteral("CHK_TYPTRI"));
    Cmd_GoClasser = new QPushButton(QStringLiteral("&Classer"), this);
    Cmd_GoClasser->setObjectName(QStringLiteral("Cmd_GoClasser"));
    Cmd_FinClasser = new QPushButton(QStringLiteral("&Fermer"), this);
    Cmd_FinClasser->setObjectName(QStringLiteral("Cmd_FinClasser"));
    Cmd_FinClasser->setToolTip(QString::fromUtf8("Fermer la fenêtre"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Cmd_GoClasser);
    buttons->addWidget(Cmd_FinClasser);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(options);
    layout->addWidget(CHK_TYPTRI);
    layout->addLayout(buttons);

    Cmd_GoClasser->installEventFilter(this);
    connect(Cmd_GoClasser, &QPushButton::clicked, this, &FCLASSE::Cmd_GoClasser_Click);
    connect(Cmd_FinClasser, &QPushButton::clicked, this, &QDialog::reject);

    placerDialogueListe(this);
    if (!FND3_OPTClasser[0]->isChecked() && !FND3_OPTClasser[1]->isChecked())
        FND3_OPTClasser[0]->setChecked(true);
    setWindowTitle(core::TRAD(QStringLiteral("Classer sur [")) + contexteListe().Liste_Titre +
                   QLatin1Char(']'));
    core::Trad_Form(this);
}

bool FCLASSE::eventFilter(QObject *watched, QEvent *event)
{
    if (FND3_OPTClasser.contains(watched) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Envoi_Touches(QStringLiteral("{TAB}"));
            return true;
        }
    }
    // The focus cue of the action button: drawn flat while it holds the focus.
    if (watched == Cmd_GoClasser && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        Cmd_GoClasser->setFlat(event->type() == QEvent::FocusIn);
    return QDialog::eventFilter(watched, event);
}

void FCLASSE::Cmd_GoClasser_Click()
{
    ContexteListe &c = contexteListe();
    forms::GridBase *grid = c.Liste_Grille;
    forms::RecordControl *data = c.Liste_Data;
    if (!grid || !data) {
        reject();
        return;
    }
    {
        forms::WaitCursor wait;
        const QString previousSource = data->recordSource();
        // A new order keeps the condition and the values bound to it.
        const QVariantList parameters = data->recordSourceParameters();
        const QString previousOrder = c.Requete_OrderBy;
        try {
            bool changer = false;
            const QString source =
                Source_Classement(c.Requete_Select, c.Requete_Where, c.Requete_OrderBy, c.Liste_Champ,
                                  FND3_OPTClasser[1]->isChecked(), CHK_TYPTRI->isChecked(), &changer);
            if (changer) {
                ListeFigee frozen(grid);
                data->setRecordSource(source, parameters);
                relireListe(grid, data);
                grid->setActiveCell(1, c.Liste_Col);
            }
        } catch (...) {
            const core::ErrInfo e = core::currentErrorInfo();
            forms::messageBox(QStringLiteral("CLASSER (ERR. ") + QString::number(e.number) +
                                  QStringLiteral("): ") + e.description,
                              QMessageBox::Ok, QMessageBox::Warning);
            // The engine refused the new order: the list keeps the one it had.
            if (data->recordSource() != previousSource) {
                data->setRecordSource(previousSource, parameters);
                c.Requete_OrderBy = previousOrder;
                try {
                    relireListe(grid, data);
                } catch (...) {
                    core::logTrap(core::currentErrorInfo()); // the message above said it failed
                }
            }
        }
    }
    accept();
}

} // namespace ui
