"""Calendar peer of the date-time format tests: day numbers (days since
30.12.1899, the time of day as the fraction, counted backwards before that
day) shown as 401, 406, 410 and 412 with Python's datetime.

Reads one number per line from the file named on the command line and
prints the four texts separated by tabs, one line per number."""
import datetime
import math
import sys

EPOCH = datetime.datetime(1899, 12, 30)
MS_PER_DAY = 86400000


def texts(value):
    whole = math.trunc(value)
    # Milliseconds rounded half up, as stored; a whole day moves to the next.
    ms = int(abs(value - whole) * MS_PER_DAY + 0.5)
    if ms >= MS_PER_DAY:
        whole += 1
        ms = 0
    t = EPOCH + datetime.timedelta(days=whole, milliseconds=ms)
    date = f"{t.day:02}.{t.month:02}.{t.year}"
    hm = f"{t.hour:02}:{t.minute:02}"
    no_date = abs(value) < 1
    return [
        "" if no_date else date,
        f"{date} {hm}",
        f"{date} {hm}:{t.second:02}",
        "" if no_date else f"{t.year}.{t.month:02}.{t.day:02}",
    ]


def main():
    with open(sys.argv[1]) as numbers:
        for line in numbers:
            print("\t".join(texts(float(line))))


if __name__ == "__main__":
    main()
