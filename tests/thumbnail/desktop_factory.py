"""Thumbnails of the given files made by GNOME's own thumbnail factory, the
code file managers use: it finds the installed entry by the file's MIME type
and runs it in its bubblewrap sandbox. Each argument is FILE=EXPECT, EXPECT
being 'rgba' (a picture with alpha, its longer side 128) or 'none' (no
picture). Prints one line per file; exits 1 if any file differs from its
expectation."""
import sys

import gi

gi.require_version("GnomeDesktop", "3.0")
from gi.repository import Gio, GLib, GnomeDesktop  # noqa: E402

factory = GnomeDesktop.DesktopThumbnailFactory.new(GnomeDesktop.DesktopThumbnailSize.NORMAL)
failures = 0
for argument in sys.argv[1:]:
    path, expected = argument.rsplit("=", 1)
    file = Gio.File.new_for_path(path)
    info = file.query_info("standard::content-type,time::modified", 0, None)
    mime = info.get_content_type()
    uri = file.get_uri()
    picture, error = None, ""
    if factory.can_thumbnail(uri, mime, info.get_attribute_uint64("time::modified")):
        try:
            picture = factory.generate_thumbnail(uri, mime, None)
        except GLib.Error as failure:
            error = failure.message
    else:
        error = "the factory has no thumbnailer for " + mime
    if picture is None:
        got = "none"
    elif picture.get_has_alpha() and max(picture.get_width(), picture.get_height()) == 128:
        got = "rgba"
    else:
        got = "%dx%d alpha=%s" % (picture.get_width(), picture.get_height(), picture.get_has_alpha())
    ok = got == expected
    failures += not ok
    print("%s %s (%s): %s%s" % ("ok  " if ok else "FAIL", path, mime, got,
                                "" if not error else " [" + error + "]"))
sys.exit(1 if failures else 0)
