#include "ui/fchercher.h"

#include "core/errors.h"
#include "core/trad.h"
#include "db/recordset.h"
#include "forms/messages.h"
#include "forms/recordcontrol.h"
#include "forms/values.h"
#include "forms/widgets.h"
#include "ui/formdata.h"
#include "ui/listops.h"
#include "ui/valuehelpers.h"
#include "ui/windows.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace ui {

namespace {
const QString kRechercher = QStringLiteral("Rechercher");
const QString kSuivant = QStringLiteral("Suivant");

bool isEnter(QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent *>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

bool isNumberType(forms::CellType type)
{
    return type == forms::CellType::Float || type == forms::CellType::Integer;
}
} // namespace

std::optional<CritereRecherche> Critere_Recherche(forms::CellType type, int option, const QString &champ,
                                                  const QString &valeur)
{
    const QString field = nomChamp(champ);
    switch (type) {
    case forms::CellType::Date: {
        const QDateTime date = forms::parseDateTime(valeur.trimmed());
        if (!date.isValid())
            throw core::AppError(13, QStringLiteral("Type incompatible"));
        return CritereRecherche{field + QStringLiteral(" = ?"), {date}};
    }
    case forms::CellType::Float:
    case forms::CellType::Integer:
        return CritereRecherche{field + QStringLiteral(" = ?"), {Val_Decimal(valeur)}};
    case forms::CellType::CheckBox: {
        const QString word = valeur.trimmed().toUpper();
        if (word == QLatin1String("OUI") || word == QLatin1String("VRAI") || word == QLatin1String("TRUE"))
            return CritereRecherche{field + QStringLiteral(" = True"), {}};
        if (word == QLatin1String("NON") || word == QLatin1String("FAUX") || word == QLatin1String("FALSE"))
            return CritereRecherche{field + QStringLiteral(" = False"), {}};
        return std::nullopt;
    }
    default:
        break;
    }
    if (option == 1)
        return CritereRecherche{field + QStringLiteral(" LIKE ?"),
                                {QString(echapperLikeFind(valeur) + QLatin1Char('*'))}};
    if (option == 2)
        return CritereRecherche{field + QStringLiteral(" LIKE ?"),
                                {QString(QLatin1Char('*') + echapperLikeFind(valeur) + QLatin1Char('*'))}};
    return CritereRecherche{field + QStringLiteral(" = ?"), {valeur}};
}

FCHERCHE::FCHERCHE(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FCHERCHE"));
    setModal(true);
    auto *options = new QVBoxLayout;
    const char *captions[] = {"Champ entier", "Début de champ", "N'importe où dans le champ"};
    for (int i = 0; i < 3; ++i) {
        auto *option = new QRadioButton(QString::fromUtf8(captions[i]), this);
        option->setObjectName(QStringLiteral("FND3_OPTRECH"));
        option->setProperty("Index", i);
        option->installEventFilter(this);
        options->addWidget(option);
        FND3_OPTRECH.append(option);
    }
    FND_LabelRech = new QLabel(QStringLiteral("Chaine recherchée:"), this);
    FND_LabelRech->setObjectName(QStringLiteral("FND_LabelRech"));
    CTX3_CHERCHE = new QLineEdit(this);
    CTX3_CHERCHE->setObjectName(QStringLiteral("CTX3_CHERCHE"));
    FND_LabelRech->setBuddy(CTX3_CHERCHE);
    Cmd_GoCherche = new QPushButton(QStringLiteral("&Rechercher"), this);
    Cmd_GoCherche->setObjectName(QStringLiteral("Cmd_GoCherche"));
    Cmd_GoCherche->setToolTip(QStringLiteral("Lancer la recherche"));
    Cmd_FinCherche = new QPushButton(QStringLiteral("&Fermer"), this);
    Cmd_FinCherche->setObjectName(QStringLiteral("Cmd_FinCherche"));
    Cmd_FinCherche->setToolTip(QString::fromUtf8("Fermer la fenêtre"));
    forms::setBackColor(Cmd_FinCherche, QColor(192, 192, 192));

    auto *value = new QHBoxLayout;
    value->addWidget(FND_LabelRech);
    value->addWidget(CTX3_CHERCHE, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Cmd_GoCherche);
    buttons->addWidget(Cmd_FinCherche);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(options);
    layout->addLayout(value);
    layout->addLayout(buttons);
    resize(420, sizeHint().height());

    CTX3_CHERCHE->installEventFilter(this);
    Cmd_GoCherche->installEventFilter(this);
    Cmd_FinCherche->installEventFilter(this);
    connect(CTX3_CHERCHE, &QLineEdit::textChanged, this, [this] {
        // A changed value is searched from the first row.
        if (Cmd_GoCherche->text() != kRechercher)
            Cmd_GoCherche->setText(kRechercher);
    });
    connect(Cmd_GoCherche, &QPushButton::clicked, this, &FCHERCHE::Cmd_GoCherche_Click);
    connect(Cmd_FinCherche, &QPushButton::clicked, this, &FCHERCHE::Cmd_FinCherche_Click);

    // Opening: first option, captioned on the column, centred or at the right-click.
    bool chosen = false;
    for (QRadioButton *option : std::as_const(FND3_OPTRECH))
        chosen = chosen || option->isChecked();
    if (!chosen)
        FND3_OPTRECH[0]->setChecked(true);
    core::Trad_Form(this);
    setWindowTitle(core::TRAD(QStringLiteral("Recherche sur [")) + contexteListe().Liste_Titre +
                   QLatin1Char(']'));
    placerDialogueListe(this, true);
}

bool FCHERCHE::validerValeur()
{
    const forms::CellType type = contexteListe().Liste_TypeCellule;
    const QString text = CTX3_CHERCHE->text();
    if (type == forms::CellType::Date) {
        if (text.trimmed().isEmpty())
            return true;
        const QDateTime date = forms::parseDateTime(text.trimmed());
        if (!date.isValid()) {
            forms::messageBox(core::TRAD(QStringLiteral("Saisie d'une date attendue.")));
            CTX3_CHERCHE->setFocus();
            return false;
        }
        const QString written = forms::dateTimeText(date);
        if (written != text)
            CTX3_CHERCHE->setText(written);
        return true;
    }
    if (isNumberType(type)) {
        if (text.trimmed().isEmpty()) {
            CTX3_CHERCHE->setText(QStringLiteral("0"));
            return true;
        }
        if (!forms::parseNumber(text)) {
            forms::messageBox(core::TRAD(QString::fromUtf8("Saisie d'une valeur numérique attendue.")));
            CTX3_CHERCHE->setFocus();
            return false;
        }
    }
    return true;
}

bool FCHERCHE::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == CTX3_CHERCHE || FND3_OPTRECH.contains(watched)) && isEnter(event)) {
        Envoi_Touches(QStringLiteral("{TAB}"));
        return true;
    }
    if (watched == CTX3_CHERCHE && event->type() == QEvent::FocusOut) {
        // Leaving for another field of the dialog reads the value; closing does not.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        const bool leaving = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                             reason == Qt::MouseFocusReason;
        if (leaving && QApplication::focusWidget() != Cmd_FinCherche)
            QTimer::singleShot(0, this, [this] { validerValeur(); });
    }
    if (watched == Cmd_FinCherche && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        forms::setBackColor(Cmd_FinCherche,
                            event->type() == QEvent::FocusIn ? QColor(192, 255, 255) : QColor(192, 192, 192));
    if (watched == Cmd_GoCherche && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        Cmd_GoCherche->setFlat(event->type() == QEvent::FocusIn);
    return QDialog::eventFilter(watched, event);
}

void FCHERCHE::Cmd_GoCherche_Click()
{
    ContexteListe &c = contexteListe();
    forms::RecordControl *data = c.Liste_Data;
    if (CTX3_CHERCHE->text().isEmpty()) {
        CTX3_CHERCHE->setFocus();
        return;
    }
    if (!data || !validerValeur())
        return;
    forms::WaitCursor wait;
    try {
        verifierCritere(CTX3_CHERCHE->text());
        if (c.Liste_TypeCellule == forms::CellType::CheckBox)
            CTX3_CHERCHE->setText(CTX3_CHERCHE->text().toUpper());
        int option = 0;
        for (int i = 0; i < FND3_OPTRECH.size(); ++i)
            if (FND3_OPTRECH[i]->isChecked())
                option = i;
        const bool onward = Cmd_GoCherche->text() == kSuivant;
        const std::optional<CritereRecherche> criterion =
            Critere_Recherche(c.Liste_TypeCellule, option, c.Liste_Champ, CTX3_CHERCHE->text());
        db::Recordset *rs = data->recordset();
        if (!criterion || !rs)
            return;
        const db::Bookmark before = data->hasRecord() ? rs->bookmark() : db::Bookmark();
        const bool found = onward ? rs->findNext(criterion->texte, criterion->parametres)
                                  : rs->findFirst(criterion->texte, criterion->parametres);
        QCoreApplication::processEvents();
        if (!found) {
            forms::messageBox(core::TRAD(QString::fromUtf8("Elément non trouvé. Fin de la recherche.")));
            Cmd_GoCherche->setText(kRechercher);
            Cmd_FinCherche->setFocus();
            return;
        }
        // The record control moves to the record found, so that the grid and the fields follow.
        if (allerAuTrouve(c.Liste_Grille, data, before, rs->bookmark()))
            Cmd_GoCherche->setText(kSuivant);
    } catch (...) {
        const core::ErrInfo e = core::currentErrorInfo();
        forms::messageBox(QStringLiteral("Recherche (ERR. ") + QString::number(e.number) +
                              QStringLiteral("): ") + e.description,
                          QMessageBox::Ok, QMessageBox::Warning);
    }
}

void FCHERCHE::Cmd_FinCherche_Click()
{
    Liberer_Combos(this);
    reject();
}

} // namespace ui
