#!/usr/bin/perl
# Usage: fix-lv2-declarations.pl path/to/Bundle.lv2
#
# Mends what JUCE 7.0.5's LV2 generator writes against the LV2 schemas (sord_validate reports each):
# - dsp.ttl: the plug-in carries doap:maintainer and doap:release, whose domain is doap:Project, without
#   being typed as one: the plug-in is also declared a doap:Project.
# - dsp.ttl: the bundle's presets store the program number under "<URI>:Program", a property that nothing
#   declares: it is declared (an integer property with a label).
# - dsp.ttl: the maintainer's foaf:mbox is written as the bare address in angle brackets, a relative IRI
#   that hosts resolve against the file (they show the path of dsp.ttl): it becomes a mailto: IRI.
# - ui.ttl: ui:noUserResize is listed as extension data, but it is a feature, and one this resizable
#   editor does not have; opts:interface is listed as an optional feature, but it is extension data (and
#   is listed as such too). Both wrong entries are dropped.
# Each change is made only when missing, so running the script twice is harmless.
use strict;
use warnings;

my $bundle = shift or die "usage: $0 Bundle.lv2\n";

sub slurp
{
    my ($path) = @_;
    open my $in, '<', $path or die "cannot read $path: $!\n";
    local $/;
    my $text = <$in>;
    close $in;
    return $text;
}

sub spit
{
    my ($path, $text) = @_;
    open my $out, '>', $path or die "cannot write $path: $!\n";
    print $out $text;
    close $out or die "cannot write $path: $!\n";
}

my $changes = 0;

# --- dsp.ttl -------------------------------------------------------------------------------------------
my $dspPath = "$bundle/dsp.ttl";
my $dsp = slurp ($dspPath);
$dsp =~ /^\@prefix plug:\s+<([^>]+):>/m or die "$dspPath: no plug: prefix\n";
my $uri = $1;

# The plug-in's own description: "<URI>" at the start of a line, then its types.
if ($dsp !~ /^<\Q$uri\E>\n(?:\t[^\n]*\n)*?\ta [^\n]*doap:Project/m)
{
    $dsp =~ s/^(<\Q$uri\E>\n(?:\t[^\n]*\n)*?\ta [^;\n]*?)\s*;/$1 , doap:Project ;/m
        or die "$dspPath: the plug-in's types were not found\n";
    ++$changes;
}

# A mailbox is a mailto: IRI; JUCE writes the bare address.
if ($dsp =~ s/(\tfoaf:mbox <)(?!mailto:)([^>\s]+\@[^>\s]+>)/$1mailto:$2/)
{
    ++$changes;
}

for my $prefix (['owl', 'http://www.w3.org/2002/07/owl#'], ['xsd', 'http://www.w3.org/2001/XMLSchema#'])
{
    my ($name, $iri) = @$prefix;
    next if $dsp =~ /^\@prefix $name:/m;
    $dsp = "\@prefix $name: <$iri> .\n" . $dsp;
    ++$changes;
}

if ($dsp !~ /^plug:Program\n/m)
{
    $dsp .= "\nplug:Program\n"
          . "\ta rdf:Property , owl:DatatypeProperty ;\n"
          . "\trdfs:label \"Program\" ;\n"
          . "\trdfs:comment \"Number of the program of the current bank that a preset selects; 0 is Init.\" ;\n"
          . "\trdfs:range xsd:int .\n";
    ++$changes;
}
spit ($dspPath, $dsp);

# --- ui.ttl --------------------------------------------------------------------------------------------
my $uiPath = "$bundle/ui.ttl";
if (-e $uiPath)
{
    my $ui = slurp ($uiPath);
    # Only inside the extension-data list: the feature lists may rightly name ui:noUserResize.
    if ($ui =~ s/(\tlv2:extensionData\n(?:\t\t[^\n]*,\n)*?)\t\tui:noUserResize ,\n/$1/)
    {
        ++$changes;
    }
    if ($ui =~ s/(\tlv2:optionalFeature\n(?:\t\t[^\n]*,\n)*?)\t\topts:interface ,\n/$1/)
    {
        ++$changes;
    }
    spit ($uiPath, $ui);
}

print "LV2 declarations: $changes changes in $bundle\n";
