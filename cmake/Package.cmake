# The Debian package: `cpack -G DEB` in a Release build makes quorvane_VERSION_amd64.deb with
# what the install rules lay out. dpkg-shlibdeps finds the libraries the programs link (Qt, ICU);
# Qt's platform plugins are loaded at run time, so their package is named by hand.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvane)
set(CPACK_PACKAGE_VENDOR "The Quorvane developers")
set(CPACK_PACKAGE_CONTACT "The Quorvane developers <maintainers@quorvane.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "word frequency lists of texts of any size")
set(CPACK_PACKAGE_DESCRIPTION
    "Quorvane lists the words of a text with how often each occurs: type, paste or open a\n"
    "plain text, press List! and get a table of Word, Frequency and Rank. Filters for\n"
    "word length, numbers and vowels, a Seek List of words to look for, and tables saved\n"
    "as text or CSV. quorvane-cli does the same for files and pipelines.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://quorvane.example.org/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation, bash-completion")
set(CPACK_STRIP_FILES ON)
include(CPack)
