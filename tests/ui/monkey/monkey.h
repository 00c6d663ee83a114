// The monkey of the re-entry test: a seeded driver that presses the
// buttons and keys of every window of the program at random moments, most
// of them inside Generate's scans, in rounds with a deadline, checks what
// must hold between rounds, and ends with a clean pass and Esc. The presses
// and the rounds are in monkey.cpp, the checks in monkey_checks.cpp.
#pragma once

#include "program_texts.h"
#include <QElapsedTimer>
#include <QObject>
#include <QRandomGenerator>
#include <QStringList>

#include <vector>

class ClipboardFeeder;
class CountingServices;
class Main;
class Module1;
class QAbstractButton;
class Watchdog;

// A whole-number setting from the environment, or Default.
int envInt(const char *Name, int Default);

class Monkey : public QObject
{
public:
    enum class Press { Paste, Generate, Copy, Clear, About, OK, SysInfo, Enter, Tab, BoxOK, NewText };

    Monkey(Main &W, Module1 &P, CountingServices &S, ClipboardFeeder &F, Watchdog &D, quint32 Seed,
           int Rounds);

    // Starts the first round from the event loop.
    void start();

    QStringList failures;
    bool cleanPassDone = false;
    long presses = 0, duringScan = 0, blocked = 0, boxesSeen = 0, messages = 0;
    long sysInfoMessages = 0, aboutPresses = 0, aboutKeys = 0, pastesInFlux = 0;
    int roundsDone = 0;

private:
    void fail(const QString &What);
    void startRound();
    void fire();
    Press pick();
    void press(Press P);
    void click(QAbstractButton *B);
    void key(Qt::Key Key);
    void settle();
    void checkAtRest();
    void endRound();
    void cleanPass();

    Main &window;
    Module1 &pasted;
    CountingServices &services;
    ClipboardFeeder &feeder;
    Watchdog &watchdog;
    QRandomGenerator random;
    const int rounds;
    int totalWeight = 0;
    int round = 0;
    int left = 0;
    std::vector<Press> script;
    QElapsedTimer roundClock;
    QElapsedTimer sinceNewText; // since the last text offered at a random moment
};
