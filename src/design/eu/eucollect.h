/*
** eucollect.h -- the collected texts of the HDL port-list scanners: the
** characters a scanner reads on after a token that starts a text (a VHDL
** range or default value, a constraint's parentheses, a Verilog bracket),
** each run of blanks, tabs and newlines written as one space, the text cut
** at EU_READER_TEXT - 1 characters.  Input that ends inside a text ends it.
*/
#ifndef EU_EUCOLLECT_H
#define EU_EUCOLLECT_H

#include <string>

/* A scanner's character input: next character (EOF at the end) and push-back. */
struct euCollectIo {
    int (*get)(void);    /* the next character, EOF at the end of the input */
    void (*put)(int c);  /* pushes the character back, read again next */
};

/* A text being collected. */
class euCollectText {
public:
    explicit euCollectText(const char *start);
    void add(int c);                         /* a character; a blank run becomes one space */
    const char *c_str() const { return text_.c_str(); }
    void clear() { text_.clear(); }

private:
    std::string text_; /* the text so far */
    bool inBlanks_ = false; /* the last character added was a run's space */
};

/*
** A VHDL range or default text: up to the next semicolon, or a closing
** parenthesis followed (after blanks) by a semicolon, both left to be
** scanned next; a range also stops before ":=".
*/
void euCollectUntilEnd(const euCollectIo *io, euCollectText &text, bool isRange);

/*
** A bracketed text, the opening character already in the text: up to and
** with the matching closing one, nested pairs counted.  With
** stopAtSemicolon a semicolon before the pairs balance is left to be
** scanned next and the result is false.
*/
bool euCollectBalanced(const euCollectIo *io, euCollectText &text, int open, int close, bool stopAtSemicolon);

#endif /* EU_EUCOLLECT_H */
