// The random clipboard texts of the monkey test: wanted lists of every
// shape the program meets, from empty to a few hundred thousand characters.
#pragma once

#include <QRandomGenerator>
#include <QString>
#include <QStringList>

inline QString randomWantedList(QRandomGenerator &Random)
{
    using namespace Qt::StringLiterals;
    static const QStringList stems{u"IMG_"_s, u"Photo "_s, u"dsc"_s,           u"Ärger-"_s,     u"ΣΟΦΙΑ"_s,
                                   u"a\tb"_s, u"[x]"_s,    u"\u0130stanbul"_s, u"\U0001F600"_s, u""_s};
    static const QStringList endings{u".jpg"_s, u".JPG"_s,  u".Jpg"_s, u".jpg"_s,
                                     u".png"_s, u".jpeg"_s, u".jpg,"_s};
    static const QStringList separators{u" "_s, u"\n"_s, u"\r\n"_s, u"\n"_s, u"\r"_s, u"  "_s};

    switch (Random.bounded(8)) {
    case 0:
        return {};
    case 1: {
        // A few names nearly as long as a filter, or longer.
        QString text;
        for (int i = 0, n = 1 + int(Random.bounded(8)); i < n; ++i)
            text += QString(int(Random.bounded(20000, 40000)), u'q') + u".jpg\n"_s;
        return text;
    }
    default: {
        QString text;
        const int names = int(Random.bounded(1, 40000));
        for (int i = 0; i < names; ++i) {
            text += stems[Random.bounded(stems.size())] + QString::number(Random.bounded(100000))
                + endings[Random.bounded(endings.size())] + separators[Random.bounded(separators.size())];
        }
        return text;
    }
    }
}
