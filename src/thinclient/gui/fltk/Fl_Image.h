// An image a widget can carry as its label image: its width and height in
// pixels and its depth in bytes per pixel. The toolkit itself draws no
// label images; the image library's kinds derive from this class and keep
// their pixels.
#pragma once

class Fl_Image {
public:
    Fl_Image(int W, int H, int D) : w_(W), h_(H), d_(D) {}
    virtual ~Fl_Image() = default;
    Fl_Image(const Fl_Image&) = delete;
    Fl_Image& operator=(const Fl_Image&) = delete;

    int w() const { return w_; }
    int h() const { return h_; }
    int d() const { return d_; }

private:
    int w_ = 0;
    int h_ = 0;
    int d_ = 0;
};
