// SPDX-License-Identifier: MIT
// TkoPictureFileTypes: which files the picture list takes, by the extensions of the image
// codec's file-type mask, and the picture files of a folder. The picture list asks it in
// AddFile and AddFolder; it holds only the extensions, read once from the codec.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ko {

class TkoPictureFileTypes {
 public:
  // The extensions of the default codec's mask ("*.bmp;*.jpg;…"); none without a codec.
  TkoPictureFileTypes();
  // The extensions of a mask of "*.ext" patterns separated by ";"; other patterns are
  // ignored.
  explicit TkoPictureFileTypes(std::string_view FileTypes);

  // True when the file name's whole extension, from the last "." of its last component
  // on, is one of the mask's, compared without regard to the case of ASCII letters.
  // "a.JPG" is taken; "a.jpgx", "a.jp", "jpg" and "a.jpg.gz" are not.
  bool Accepts(std::string_view FileName) const;

  // The full names of the files directly in Folder that Accepts takes, ordered by name
  // without regard to case, as a folder listing shows them. Only regular files and links
  // to them are listed: no subfolder, pipe, device or dangling link.
  // An empty folder name, or a folder that cannot be read, gives nothing.
  std::vector<std::string> ListFolder(std::string_view Folder) const;

  // As the mask writes them, each with its leading "."; no two the same but for case.
  const std::vector<std::string>& GetExtensions() const { return Extensions_; }

 private:
  std::vector<std::string> Extensions_;
};

}  // namespace ko
