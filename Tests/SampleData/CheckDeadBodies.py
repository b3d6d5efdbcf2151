#!/usr/bin/env python3
"""Every unit prototype of the sample's preferences whose class leaves a body when it is destroyed
(unit class bit 0x4000) names in "dead_body" a map entity class of the preferences, so that a
destroyed vehicle or gun leaves its wreck instead of a log error and a death without its show."""
import sys
import xml.etree.ElementTree as ET

LEAVES_DEAD_BODY = 0x4000


def main():
    if len(sys.argv) != 2:
        print('usage: CheckDeadBodies.py <main.xml>', file=sys.stderr)
        return 2
    root = ET.parse(sys.argv[1]).getroot()
    classes = {item.get('name', '').lower()
               for entities in root.iter('map_entities')
               for items in entities.findall('items')
               for item in items.findall('item')}
    faults = []
    for unit in root.iter('unit'):
        name = unit.get('name')
        unit_class = unit.findtext('unit_class')
        if name is None or unit_class is None or not unit_class.strip().isdigit():
            continue
        if int(unit_class) & LEAVES_DEAD_BODY == 0:
            continue
        body = (unit.findtext('dead_body') or '').strip().lower()
        if not body:
            faults.append('%s leaves a body but names none' % name)
        elif body not in classes:
            faults.append('%s names the body "%s", which is no map entity class' % (name, body))
    for fault in faults:
        print(fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
