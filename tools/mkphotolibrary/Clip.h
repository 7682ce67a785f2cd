#pragma once

#include <QString>

// Writes an MPEG-4 clip of a moving pattern and a tone: H.264 video (libx264) and AAC audio.
bool writeClip(const QString &path, double seconds, int width, int height, int seed);
