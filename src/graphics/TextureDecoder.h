#pragma once
// TextureDecoder: a PNG or JPEG texture file to RGBA pixels. The file is read through the
// platform's file read (its size bound and the asset tree's limits hold), and files the
// image decoder would overrun or that would make it allocate without bound are refused
// before it sees them.
#include <string>

struct TextureRecord;

// Fills width, height and pixels of out (RGBA rows, top row first). False with one line
// when the file is missing, damaged ("Error | File : <path> not found") or larger than a
// texture may be.
bool DecodeTexture(const std::string& path, TextureRecord& out);
