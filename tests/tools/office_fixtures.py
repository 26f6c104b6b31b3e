"""Zip archives made by Python's zipfile for the office-type tests.

  office_fixtures.py FOLDER

writes workbook.xlsx (an Office Open XML workbook's names), document.docx
(a document's), plain.zip (other files), and zip64.docx (a document's
names among 65 536 entries, which makes zipfile write the zip64 end
records).
"""
import os
import sys
import zipfile

CONTENT_TYPES = b'<?xml version="1.0"?><Types/>'


def write(path, names, compression=zipfile.ZIP_DEFLATED):
    with zipfile.ZipFile(path, "w", compression) as z:
        for name in names:
            z.writestr(name, CONTENT_TYPES if name.endswith(".xml") else b"data")


def main():
    folder = sys.argv[1]
    write(os.path.join(folder, "workbook.xlsx"),
          ["[Content_Types].xml", "_rels/.rels", "xl/workbook.xml", "xl/worksheets/sheet1.xml"])
    write(os.path.join(folder, "document.docx"),
          ["[Content_Types].xml", "_rels/.rels", "word/document.xml", "word/styles.xml"])
    write(os.path.join(folder, "plain.zip"), ["readme.txt", "texts/list.txt", "image.png"])
    with zipfile.ZipFile(os.path.join(folder, "zip64.docx"), "w", zipfile.ZIP_STORED) as z:
        z.writestr("word/document.xml", CONTENT_TYPES)
        for i in range(65536):
            z.writestr("f%d" % i, b"")


main()
