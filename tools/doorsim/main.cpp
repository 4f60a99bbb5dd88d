// plenvox-doorsim: a door terminal on the command line.
//
//   plenvox-doorsim [--host 127.0.0.1] [--port 8888] [--from 127.0.0.2] [--silent]
//
// It connects to the door server (from the local address given, which must
// be the address of a door in the program's door list), answers the
// server's tokens and prints each one. Commands on stdin:
//   sign <delegate id>   a delegate signs in at this door
//   download             ask for the database and the photos (saved into
//                        the folder doorsim-<address>/ when complete)
//   quit
#include "TDoorSimU.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSocketNotifier>

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QString host = "127.0.0.1", from;
    int port = 8888;
    bool silent = false;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == "--host" && i + 1 < args.size())
            host = args[++i];
        else if (args[i] == "--port" && i + 1 < args.size())
            port = args[++i].toInt();
        else if (args[i] == "--from" && i + 1 < args.size())
            from = args[++i];
        else if (args[i] == "--silent")
            silent = true;
        else {
            std::fprintf(stderr, "usage: plenvox-doorsim [--host H] [--port P] [--from ADDRESS] [--silent]\n");
            return 2;
        }
    }
    TDoorSim sim;
    sim.AnswerSignTokens = !silent;
    sim.OnToken = [&](const TDoorSim::TToken& t) {
        std::printf("< %s", t.Name.c_str());
        if (!t.Text.empty())
            std::printf(" \"%s\"", t.Text.c_str());
        if (t.Number)
            std::printf(" %u", t.Number);
        for (int c : t.Counts)
            std::printf(" %d", c);
        std::printf("\n");
        if (t.Name == "ACK_ALLPHOTO_FIN") {
            const QString dir = "doorsim-" + (from.isEmpty() ? QString("any") : from);
            QDir().mkpath(dir + "/Photo");
            QFile db(dir + "/" + QString::fromStdString(sim.DatabaseName()));
            if (db.open(QIODevice::WriteOnly))
                db.write(sim.Database());
            for (const auto& [name, bytes] : sim.Photos()) {
                QFile f(dir + "/Photo/" + QString::fromStdString(name));
                if (f.open(QIODevice::WriteOnly))
                    f.write(bytes);
            }
            std::printf("download complete into %s (%zu photos)\n", dir.toLocal8Bit().constData(), sim.Photos().size());
            for (const std::string& p : sim.Problems())
                std::printf("problem: %s\n", p.c_str());
        }
        std::fflush(stdout);
    };
    if (!sim.Connect(host, port, from)) {
        std::fprintf(stderr, "cannot connect to %s:%d\n", host.toLocal8Bit().constData(), port);
        return 1;
    }
    QObject::connect(&sim, &QObject::destroyed, &app, &QCoreApplication::quit);
    QSocketNotifier in(0, QSocketNotifier::Read);
    QObject::connect(&in, &QSocketNotifier::activated, [&] {
        std::string line;
        if (!std::getline(std::cin, line) || line == "quit") {
            app.quit();
            return;
        }
        if (line.rfind("sign ", 0) == 0)
            sim.Sign(line.substr(5));
        else if (line == "download")
            sim.RequestDownload();
        else
            std::printf("commands: sign <id>, download, quit\n");
        std::fflush(stdout);
    });
    return app.exec();
}
