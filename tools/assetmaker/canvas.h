// A small indexed-colour drawing surface for the pictures we draw ourselves:
// pixels, lines, boxes, circles, polygons and pictures written as text art.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

struct Canvas {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Pixels;

    Canvas(int width, int height, std::uint8_t fill = 0);

    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < Width && y < Height; }
    std::uint8_t Get(int x, int y) const;
    // Writes outside the surface are dropped, so shapes may run over its edges.
    void Set(int x, int y, std::uint8_t colour);
    void FillRect(int x1, int y1, int x2, int y2, std::uint8_t colour);
    void Rect(int x1, int y1, int x2, int y2, std::uint8_t colour);
    void Line(int x1, int y1, int x2, int y2, std::uint8_t colour);
    void Circle(int cx, int cy, int r, std::uint8_t colour);
    void FillCircle(int cx, int cy, int r, std::uint8_t colour);
    void FillEllipse(int cx, int cy, int rx, int ry, std::uint8_t colour);
    // Even-odd fill of a closed polygon, sampled at pixel centres.
    void FillPolygon(std::initializer_list<std::pair<int, int>> points, std::uint8_t colour);
    // Text art: one string per row; hex digits 0-9 and A-F are colours, '.'
    // and ' ' leave the pixel alone. Letters in map (pairs of char and colour)
    // stand for colours chosen by the caller, such as a player's colours.
    void Art(int x, int y, std::initializer_list<std::string_view> rows,
             std::initializer_list<std::pair<char, std::uint8_t>> map = {});
    // Copies another canvas; its colour 0 is transparent.
    void Paste(int x, int y, const Canvas& other);
    // Replaces one colour by another everywhere.
    void Recolour(std::uint8_t from, std::uint8_t to);
};
