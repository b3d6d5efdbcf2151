#!/usr/bin/env python3
"""Every company of the sample's preferences that the battle places on the ground (one with a
phantom model) has its companies-panel icon and its information panel's picture, so the HUD never
falls back to the unknown company's pictures for a sample company."""
import os
import sys
import xml.etree.ElementTree as ET


def main():
    if len(sys.argv) != 3:
        print('usage: CheckCompanyIcons.py <main.xml> <GUI/game folder>', file=sys.stderr)
        return 2
    root = ET.parse(sys.argv[1]).getroot()
    missing = []
    for company in root.iter('company'):
        name = company.get('name')
        if name is None or company.find('phantom') is None:
            continue
        for folder in ('unit_icons', 'unit_info'):
            path = os.path.join(sys.argv[2], folder, name + '.dds')
            if not os.path.isfile(path):
                missing.append(path)
    for path in missing:
        print('missing: ' + path, file=sys.stderr)
    return 1 if missing else 0


if __name__ == '__main__':
    sys.exit(main())
