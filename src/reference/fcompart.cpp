#include "reference/fcompart.h"
#include "forms/widgets.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/trad.h"
#include "db/recordset.h"
#include "forms/boundwidgets.h"
#include "forms/messages.h"
#include "reference/articles.h"
#include "ui/appearance.h"
#include "ui/menulighting.h"
#include "ui/windows.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace reference {

using core::TRAD;

ControlePartie controlePartie(const QString &type, int longueur, int decimales, const QString &valeur)
{
    ControlePartie r;
    r.valeur = valeur;
    if (type == QLatin1String("C")) {
        if (valeur.trimmed().size() != longueur) {
            r.accepte = false;
            r.message = TRAD(QStringLiteral("Longueur obligatoire : ")) + QString::number(longueur) +
                        TRAD(QStringLiteral(" caractères"));
        }
        return r;
    }
    if (type != QLatin1String("N"))
        return r;

    QString v = valeur.trimmed();
    for (const QChar ch : v) {
        if (!ch.isDigit() && ch != QLatin1Char('.')) {
            r.accepte = false;
            r.message = TRAD(QStringLiteral("Champ numérique (chiffres ou .)"));
            return r;
        }
    }
    const int point = int(v.lastIndexOf(QLatin1Char('.'))) + 1; // 1-based, 0 without one
    if (decimales != 0) {
        if (point == 0) {
            // A whole number: the decimals follow a point of their own.
            v += QLatin1Char('.') + QString(decimales, QLatin1Char('0'));
        } else {
            const int tapees = int(v.size()) - point;
            if (tapees > decimales) {
                r.accepte = false;
                r.message = TRAD(QStringLiteral("Maximum ")) + QString::number(decimales) +
                            TRAD(QStringLiteral(" décimales"));
                return r;
            }
            v += QString(decimales - tapees, QLatin1Char('0'));
        }
    } else if (point != 0) {
        r.accepte = false;
        r.message = TRAD(QStringLiteral("Un nombre entier est attendu"));
        return r;
    }
    if (v.size() > longueur) {
        r.accepte = false;
        r.message = TRAD(QStringLiteral("Longueur limitée à ")) + QString::number(longueur) +
                    TRAD(QStringLiteral(" (chiffres ou .)"));
        return r;
    }
    v = QString(std::min(20, longueur - int(v.size())), QLatin1Char('0')) + v;
    r.valeur = v;
    return r;
}

namespace {
using forms::named;

} // namespace

FCOMPART::FCOMPART(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FCOMPART"));
    setWindowTitle(QStringLiteral("Composition du code article"));
    setModal(true);

    auto *layout = new QVBoxLayout(this);
    auto *head = new QHBoxLayout;
    CTL_CODFAM = named<QLabel>(this, QStringLiteral("CTL_CODFAM"));
    CTL_CODFAM->setText(QStringLiteral("Code article"));
    CTX_CODFAM = named<forms::TextBox>(this, QStringLiteral("CTX_CODFAM"));
    CTX_CODFAM->setReadOnly(true);
    CTX_CODFAM->setFocusPolicy(Qt::NoFocus);
    CTX_SUITE_CODE = named<forms::TextBox>(this, QStringLiteral("CTX_SUITE_CODE"));
    CTX_SUITE_CODE->setReadOnly(true);
    CTX_SUITE_CODE->setFocusPolicy(Qt::NoFocus);
    head->addWidget(CTL_CODFAM);
    head->addWidget(CTX_CODFAM);
    head->addWidget(CTX_SUITE_CODE, 1);
    layout->addLayout(head);

    auto *slots = new QGridLayout;
    for (int i = 0; i < kParties; ++i) {
        auto *label = named<QLabel>(this, QStringLiteral("CTL_ARG"));
        auto *value = named<forms::TextBox>(this, QStringLiteral("CTX_ARG"));
        auto *type = named<QLineEdit>(this, QStringLiteral("CTX_TYPE"));
        auto *length = named<QLineEdit>(this, QStringLiteral("CTX_LONG"));
        auto *decimals = named<QLineEdit>(this, QStringLiteral("CTX_NBRDEC"));
        for (QWidget *w : std::initializer_list<QWidget *>{label, value, type, length, decimals})
            w->setProperty("Index", i);
        for (QWidget *w : std::initializer_list<QWidget *>{type, length, decimals}) {
            w->setVisible(false);
            w->setFocusPolicy(Qt::NoFocus);
        }
        value->setVisible(false);
        value->installEventFilter(this);
        connect(value, &QLineEdit::textChanged, this, [this, i] {
            if (m_charge)
                m_modifiee[i] = true;
        });
        slots->addWidget(label, i, 0);
        slots->addWidget(value, i, 1);
        m_labels.append(label);
        m_values.append(value);
        m_types.append(type);
        m_lengths.append(length);
        m_decimals.append(decimals);
        m_modifiee.append(false);
    }
    layout->addLayout(slots);

    auto *bar = new QHBoxLayout;
    Cmd_OK =
        forms::namedButton(this, "Cmd_OK", QStringLiteral("&OK"), QStringLiteral("Accepter le code article"));
    Cmd_Annuler = forms::namedButton(this, "Cmd_Annuler", QStringLiteral("A&nnuler"),
                                     QStringLiteral("Annuler la saisie"));
    Cmd_Fermer = forms::namedButton(this, "Cmd_Fermer", QStringLiteral("&Fermer"),
                                    QStringLiteral("Fermer la fenêtre"));
    bar->addStretch();
    bar->addWidget(Cmd_OK);
    bar->addWidget(Cmd_Annuler);
    bar->addWidget(Cmd_Fermer);
    layout->addLayout(bar);

    connect(Cmd_OK, &QPushButton::clicked, this, &FCOMPART::Cmd_OK_Click);
    connect(Cmd_Annuler, &QPushButton::clicked, this, &FCOMPART::Cmd_Annuler_Click);
    connect(Cmd_Fermer, &QPushButton::clicked, this, &FCOMPART::Cmd_Fermer_Click);
}

FCOMPART::~FCOMPART() = default;

bool FCOMPART::partieUtilisee(int i) const
{
    return i >= 0 && i < kParties && !m_values.at(i)->isHidden();
}

void FCOMPART::Form_Load()
{
    core::Context &c = core::ctx();
    const QString famille = c.Appel_CodArt;
    try {
        ui::Dimensionner_Form(this);
        stockOuvert();
        db::Recordset *detail = c.Rs_TFAM_DETAIL.get();
        const bool trouve = detail && detail->seek(QStringLiteral(">="), {famille, 1}) && !detail->eof() &&
                            detail->text(QStringLiteral("TFAM_DETAIL_CODE")) == famille;
        if (!trouve) {
            forms::messageBox(
                TRAD(QStringLiteral("La définition du code article n'a pas été saisie pour la famille ")) +
                famille);
        } else {
            CTX_CODFAM->setText(famille);
            int aSaisir = 0;
            int j = 0;
            for (; !detail->eof() && detail->text(QStringLiteral("TFAM_DETAIL_CODE")) == famille;
                 detail->moveNext()) {
                if (j >= kParties)
                    throw core::AppError(9, QStringLiteral("L'indice n'appartient pas à la sélection"));
                const QString type = detail->text(QStringLiteral("TFAM_DETAIL_TYPE"));
                CTX_ARG(j)->setVisible(true);
                CTX_TYPE(j)->setText(type);
                CTX_LONG(j)->setText(QString::number(detail->toInt(QStringLiteral("TFAM_DETAIL_LONG"))));
                CTX_NBRDEC(j)->setText(QString::number(detail->toInt(QStringLiteral("TFAM_DETAIL_NBRDEC"))));
                const QString titre = detail->text(QStringLiteral("TFAM_DETAIL_TITRE"));
                if (type == QLatin1String("K")) {
                    CTX_ARG(j)->setText(titre);
                    CTX_ARG(j)->setReadOnly(true);
                    CTX_ARG(j)->setFocusPolicy(Qt::NoFocus);
                } else {
                    CTL_ARG(j)->setText(titre);
                    ++aSaisir;
                }
                ++j;
            }
            if (aSaisir == 0) {
                QString suite;
                for (int i = 0; i < kParties; ++i)
                    suite += CTX_ARG(i)->text().trimmed();
                CTX_SUITE_CODE->setText(suite);
            }
        }
        core::Trad_Form(this);
    } catch (const std::exception &) {
        const core::ErrInfo e = core::currentErrorInfo();
        core::logTrap(e);
        forms::messageBox(QStringLiteral("Proc. FCOMPART/form_load : ") + e.description +
                          QStringLiteral(" (") + QString::number(e.number) + QStringLiteral(")"));
    }
    m_charge = true;
    for (int i = 0; i < kParties; ++i)
        if (partieUtilisee(i) && CTX_ARG(i)->focusPolicy() != Qt::NoFocus) {
            CTX_ARG(i)->setFocus();
            break;
        }
    ui::Aspect_Plat(this);
}

void FCOMPART::compo_suite_code()
{
    QString suite;
    for (int i = 0; i < kParties && partieUtilisee(i); ++i)
        suite += CTX_ARG(i)->text().trimmed();
    CTX_SUITE_CODE->setText(suite);
}

void FCOMPART::CTX_ARG_KeyPress(int i)
{
    try {
        const ControlePartie r = controlePartie(CTX_TYPE(i)->text(), CTX_LONG(i)->text().toInt(),
                                                CTX_NBRDEC(i)->text().toInt(), CTX_ARG(i)->text());
        if (!r.accepte) {
            forms::messageBox(r.message);
            CTX_ARG(i)->setFocus();
            return;
        }
        if (r.valeur != CTX_ARG(i)->text())
            CTX_ARG(i)->setText(r.valeur);
        ui::Envoi_Touches(QStringLiteral("{TAB}"));
    } catch (const std::exception &) {
        const core::ErrInfo e = core::currentErrorInfo();
        core::logTrap(e);
        forms::messageBox(QStringLiteral("Proc. FCOMPART/ctx_arg_keypress : ") + e.description +
                          QStringLiteral(" (") + QString::number(e.number) + QStringLiteral(")"));
    }
}

void FCOMPART::CTX_ARG_LostFocus(int i)
{
    if (m_modifiee.at(i))
        compo_suite_code();
}

void FCOMPART::Cmd_OK_Click()
{
    core::ctx().Appel_CodArt = CTX_CODFAM->text() + CTX_SUITE_CODE->text();
    accept();
}

void FCOMPART::Cmd_Annuler_Click()
{
    int premiere = -1;
    for (int i = 0; i < kParties && partieUtilisee(i); ++i) {
        if (CTX_TYPE(i)->text() == QLatin1String("K"))
            continue;
        CTX_ARG(i)->clear();
        if (premiere < 0)
            premiere = i;
    }
    compo_suite_code();
    if (premiere >= 0)
        CTX_ARG(premiere)->setFocus();
}

void FCOMPART::Cmd_Fermer_Click()
{
    // As Escape: the window closes, Appel_CodArt keeps the family code.
    reject();
}

bool FCOMPART::eventFilter(QObject *watched, QEvent *event)
{
    const int i = int(m_values.indexOf(static_cast<forms::TextBox *>(watched)));
    if (i < 0)
        return QDialog::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            CTX_ARG_KeyPress(i);
            return true;
        }
    } else if (event->type() == QEvent::FocusIn) {
        if (CTX_TYPE(i)->text() == QLatin1String("K"))
            ui::Envoi_Touches(QStringLiteral("{TAB}"));
    } else if (event->type() == QEvent::FocusOut) {
        CTX_ARG_LostFocus(i);
    }
    return QDialog::eventFilter(watched, event);
}

void ouvrirFCOMPART()
{
    FCOMPART window(QApplication::activeWindow());
    window.Form_Load();
    window.exec();
}

} // namespace reference
