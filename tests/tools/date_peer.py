"""Date answers of Python's standard library for the date helper tests.

  date_peer.py iso FIRST LAST     ISO year and week of each day number
  date_peer.py strftime FORMAT    for each "day seconds" line on standard
                                  input, the time written by FORMAT
Day numbers count from 1899-12-30 (day 0).
"""
import datetime
import sys

EPOCH = datetime.datetime(1899, 12, 30)


def main():
    if sys.argv[1] == "iso":
        for n in range(int(sys.argv[2]), int(sys.argv[3]) + 1):
            year, week, _ = (EPOCH + datetime.timedelta(days=n)).isocalendar()
            print(year, week)
    elif sys.argv[1] == "strftime":
        for line in sys.stdin:
            day, seconds = (int(x) for x in line.split())
            print((EPOCH + datetime.timedelta(days=day, seconds=seconds)).strftime(sys.argv[2]))


main()
