// Qt's own animation player, as plain as it comes: a QLabel showing a
// QMovie of the GIF, ended after the given seconds. The peer of the
// viewer's playback in bench/gif_playback.py.
#include <QApplication>
#include <QLabel>
#include <QMovie>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: qmovie_player FILE.gif SECONDS\n");
    return 2;
  }
  QMovie movie(QString::fromLocal8Bit(argv[1]));
  if (!movie.isValid()) {
    std::fprintf(stderr, "qmovie_player: cannot read %s\n", argv[1]);
    return 1;
  }
  QLabel label;
  label.setMovie(&movie);
  label.show();
  movie.start();
  QTimer::singleShot(static_cast<int>(std::atof(argv[2]) * 1000), &app, &QApplication::quit);
  return app.exec();
}
